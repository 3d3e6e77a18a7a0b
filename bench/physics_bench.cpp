// The physics layer against Bullet used directly on the same scene: 32 (or,
// for the step, 48) tank-sized compound bodies driving in circles on a ground
// of 200 static boxes. One fixed step, 1,000 downward rays and 1,000
// horizontal aim rays.
// The layer's step also pulls and pushes poses and sorts the contacts into
// reports; the raw one only drives and steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Builds one scene twice, LayerScene from the engine's entities and components and RawScene from
// plain Bullet objects, and times the same work on each. Both take their sizes and positions from
// the same tables and helpers, so a change to those reaches both sides, while gravity, ground size
// and friction are set in each scene and must be kept matched by hand. A scene's constructor runs
// 50 steps before a benchmark starts its loop. Each Step turns and moves the tanks by hand first
// and simulates afterwards. The ray benchmarks do not step inside their loops, so they query a
// scene at rest.
constexpr int kTanks = 32;    // unless a benchmark names another count
constexpr int kGroundX = 20;  // 20 x 10 boxes of 10 x 1 x 10 m
constexpr int kGroundZ = 10;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 5.0f;          // m/s
// 45 * 0.02 gives 0.9 degrees a step, so a full circle takes 400 steps. At 5 * 0.02 = 0.1 m a step
// that is 40 m around, a radius of about 6.4 m.
constexpr float kTurn = 45.0f * kStep;  // degrees per step: circles of about 6 m
constexpr int kRays = 1000;
constexpr float kTankMass = 10.0f;

// In the tank's own space, with size as full edge lengths. The layer's colliders take it
// unchanged; Bullet's box shapes want half of it.
struct Part {
    btVector3 center;
    btVector3 size;
};
const Part kTankParts[] = {
    {{0.0f, 0.5f, 0.0f}, {2.5f, 1.0f, 4.5f}},   // hull
    {{0.0f, 1.3f, -0.3f}, {1.6f, 0.6f, 2.0f}},  // turret
    {{0.0f, 1.3f, 1.9f}, {0.2f, 0.2f, 2.5f}},   // barrel
};

// Rows of eight on the ground's west half; tanks past the 32nd start on the east half.
btVector3 TankStart(int i) {
    const float x0 = i < kTanks ? -80.0f : 0.0f;
    // The row restarts at 0 on the east half: tank 9 is in row 1, column 1 and starts at x -70, z
    // -15, while tank 33 is in row 0, column 1 and starts at x 10, z -30.
    const int row = (i < kTanks ? i : i - kTanks) / 8;
    // The hull's underside is at local height 0 and the ground's top at 0, so 0.05 drops each tank
    // from 5 cm.
    return btVector3(x0 + 10.0f * static_cast<float>(i % 8), 0.05f, -30.0f + 15.0f * static_cast<float>(row));
}
// Centres run from -95 to 95 in x and from -45 to 45 in z, so the boxes join into a 200 x 100 m
// floor. Half a metre down, a box 1 m high has its top at y = 0.
btVector3 GroundCenter(int x, int z) {
    return btVector3(-95.0f + 10.0f * static_cast<float>(x), -0.5f, -45.0f + 10.0f * static_cast<float>(z));
}

// Ray origins spread over the ground, the same for both sides.
std::vector<btVector3> RayOrigins() {
    std::vector<btVector3> out;
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result lies in [0, 1) and
        // never rounds up to 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    // Starting at y = 50 and cast 100 m down, each ray passes the ground's top halfway, unless a
    // tank stops it earlier.
    for (int i = 0; i < kRays; ++i) out.emplace_back(-100.0f + 200.0f * next(), 50.0f, -50.0f + 100.0f * next());
    return out;
}

// ---- the engine layer

struct LayerScene {
    engine::World world;
    std::vector<engine::Transform*> tanks;
    // In degrees, parallel to tanks: Step uses one index for both, so they must grow together.
    std::vector<float> headings;

    explicit LayerScene(int tankCount = kTanks) {
        using namespace engine;
        Physics::SetGravity({0, -38, 0});
        for (int x = 0; x < kGroundX; ++x)
            for (int z = 0; z < kGroundZ; ++z) {
                Entity* e = Entity::Create("Ground");
                const btVector3 c = GroundCenter(x, z);
                e->transform().SetPosition({c.x(), c.y(), c.z()});
                // No Rigidbody is added here; the counterpart in RawScene is a body of mass 0.
                e->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
            }
        for (int i = 0; i < tankCount; ++i) {
            Entity* tank = Entity::Create("Tank");
            const btVector3 p = TankStart(i);
            tank->transform().SetPosition({p.x(), p.y(), p.z()});
            auto* rb = tank->AddComponent<Rigidbody>();
            rb->SetMass(kTankMass);
            for (const Part& part : kTankParts) {
                auto* box = tank->AddComponent<BoxCollider>();
                box->SetCenter({part.center.x(), part.center.y(), part.center.z()});
                box->SetSize({part.size.x(), part.size.y(), part.size.z()});
            }
            tanks.push_back(&tank->transform());
            // Start headings 11 degrees apart, so the tanks do not all drive the same way at once.
            headings.push_back(static_cast<float>(i) * 11.0f);
        }
        for (int i = 0; i < 50; ++i) Step();  // settle on the ground
    }

    void Step() {
        using namespace engine;
        for (size_t i = 0; i < tanks.size(); ++i) {
            headings[i] += kTurn;
            const Quaternion q = Quaternion::Euler(0, headings[i], 0);
            // Uses the heading already turned in this step, so the tank moves 0.1 m along its new
            // forward direction. RawScene::Step keeps the same order.
            tanks[i]->SetPositionAndRotation(tanks[i]->position() + q * Vector3::forward * (kSpeed * kStep), q);
        }
        world.Service<PhysicsWorld>().Simulate(kStep);
    }
};

// ---- Bullet alone

struct RawScene {
    // Declaration order matters, since members are destroyed in reverse: the bodies go before the
    // shapes they point to, and the world goes before the solver, broadphase, dispatcher and
    // configuration it was built on.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    // Half extents, so this is the same 10 x 1 x 10 m box as in LayerScene. All 200 ground bodies
    // share it.
    btBoxShape groundShape{btVector3(5.0f, 0.5f, 5.0f)};
    std::vector<std::unique_ptr<btBoxShape>> partShapes;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    // Owns ground and tank bodies alike; tanks below points only to the ones that are driven.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> tanks;
    std::vector<float> headings;

    explicit RawScene(int tankCount = kTanks) {
        dynamics.setGravity(btVector3(0.0f, -38.0f, 0.0f));
        // By default Bullet recomputes the bounds of every object in each step, static ones
        // included. Switched off, only active bodies are updated, which spares the 200 ground
        // boxes.
        dynamics.setForceUpdateAllAabbs(false);
        for (int x = 0; x < kGroundX; ++x)
            for (int z = 0; z < kGroundZ; ++z) {
                // Mass 0 makes the body static. Without a motion state Bullet takes the start pose
                // from m_startWorldTransform, so the origin has to be set before the body is
                // constructed.
                btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &groundShape);
                info.m_friction = 0.6f;
                info.m_startWorldTransform.setOrigin(GroundCenter(x, z));
                bodies.push_back(std::make_unique<btRigidBody>(info));
                dynamics.addRigidBody(bodies.back().get());
            }
        for (const Part& part : kTankParts) partShapes.push_back(std::make_unique<btBoxShape>(part.size * 0.5f));
        for (int i = 0; i < tankCount; ++i) {
            auto compound = std::make_unique<btCompoundShape>();
            // the centre of mass at the volume-weighted centre of the parts, as the layer does
            btVector3 com(0.0f, 0.0f, 0.0f);
            float volume = 0.0f;
            for (const Part& part : kTankParts) {
                const float v = part.size.x() * part.size.y() * part.size.z();
                // The volumes are 11.25, 1.92 and 0.1, in all 13.27, which puts the centre at
                // about y 0.62 and z -0.03, close to the hull's own centre.
                com += part.center * v;
                volume += v;
            }
            com /= volume;
            // Bullet treats a body's origin as its centre of mass, so each part is shifted back by
            // com; the start position below adds com again, and the parts end up where TankStart
            // means them to be.
            for (size_t k = 0; k < std::size(kTankParts); ++k)
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), kTankParts[k].center - com),
                                        partShapes[k].get());
            btVector3 inertia;
            compound->calculateLocalInertia(kTankMass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(kTankMass, nullptr, compound.get(), inertia);
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_startWorldTransform.setOrigin(TankStart(i) + com);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            // Bullet multiplies the velocity by (1 - damping)^dt in each step. This value, about
            // 0.049, turns that into exactly 1 / (1 + 0.05 * kStep), a factor of 1 / 1.001 per
            // step, on the angular velocity alone.
            body->setDamping(0.0f, 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep));
            dynamics.addRigidBody(body);
            // The pointer stays valid while bodies grows, because the vector moves the unique_ptrs
            // and not the bodies.
            tanks.push_back(body);
            headings.push_back(static_cast<float>(i) * 11.0f);
            compounds.push_back(std::move(compound));
        }
        for (int i = 0; i < 50; ++i) Step();
    }

    // The bodies are destroyed before the world, whose destructor still visits the objects left in
    // it, so they have to be taken out first.
    ~RawScene() {
        for (auto& b : bodies) dynamics.removeRigidBody(b.get());
    }

    void Step() {
        for (size_t i = 0; i < tanks.size(); ++i) {
            headings[i] += kTurn;
            btRigidBody& body = *tanks[i];
            btTransform t = body.getWorldTransform();
            const btQuaternion q(btVector3(0.0f, 1.0f, 0.0f), headings[i] * SIMD_RADS_PER_DEG);
            t.setOrigin(t.getOrigin() + quatRotate(q, btVector3(0.0f, 0.0f, kSpeed * kStep)));
            // Replaces the whole rotation, so any tilt picked up from contacts in the last step is
            // dropped and only the heading remains.
            t.setRotation(q);
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            // A body that has fallen asleep is not simulated. Forcing it active also resets its
            // sleep timer, so the driven tanks stay awake.
            body.activate(true);
        }
        // With 0 substeps Bullet advances once by exactly kStep instead of splitting the time into
        // its own fixed ticks, which matches the layer's single Simulate call.
        dynamics.stepSimulation(kStep, 0);
    }
};

void BM_LayerStep(benchmark::State& state) {
    LayerScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Step();
}
// A fixed count of steps from a fresh scene, so both sides time the same
// drive: the tanks' circles meet more or less ground as they go.
constexpr int kTimedSteps = 3000;
// 3000 steps are 60 s of driving, or 7.5 circles per tank. The run with 48 adds two rows on the
// east half.
BENCHMARK(BM_LayerStep)->Arg(kTanks)->Arg(48)->Unit(benchmark::kMicrosecond)->Iterations(kTimedSteps);

void BM_RawBulletStep(benchmark::State& state) {
    RawScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_RawBulletStep)->Arg(kTanks)->Arg(48)->Unit(benchmark::kMicrosecond)->Iterations(kTimedSteps);

void BM_LayerRaycasts(benchmark::State& state) {
    LayerScene scene;
    const auto origins = RayOrigins();
    int hits = 0;
    for (auto _ : state) {
        for (const btVector3& o : origins) {
            engine::RaycastHit hit;
            hits += engine::Physics::Raycast({o.x(), o.y(), o.z()}, engine::Vector3::down, hit, 100.0f);
        }
    }
    // Keeps the hit count in use, so the compiler cannot drop the casts as dead work.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_LayerRaycasts)->Unit(benchmark::kMicrosecond);

void BM_RawBulletRaycasts(benchmark::State& state) {
    RawScene scene;
    const auto origins = RayOrigins();
    int hits = 0;
    for (auto _ : state) {
        for (const btVector3& o : origins) {
            const btVector3 to = o + btVector3(0.0f, -100.0f, 0.0f);
            // Made anew for each ray, because the callback remembers its closest hit and would cut
            // the next ray short.
            btCollisionWorld::ClosestRayResultCallback cb(o, to);
            scene.dynamics.rayTest(o, to, cb);
            hits += cb.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RawBulletRaycasts)->Unit(benchmark::kMicrosecond);

// Horizontal rays at turret height across the scene, 40 m long in a random
// heading, as a turret's aim and a laser cast them: most of them pass over
// open ground, the rest end on a tank. The hit share is reported for both.
constexpr float kAimLength = 40.0f;
// The direction has unit length, so the raw side can multiply it by kAimLength to find the end
// point.
struct AimRay {
    btVector3 origin;
    btVector3 direction;
};
std::vector<AimRay> AimRays() {
    std::vector<AimRay> out;
    uint32_t s = 54321;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kRays; ++i) {
        const float heading = 6.2831853f * next();
        // One metre above the ground's top, a level ray can only end on a tank. The origins lie on
        // the west half, where all 32 tanks start.
        out.push_back({btVector3(-90.0f + 80.0f * next(), 1.0f, -35.0f + 40.0f * next()),
                       btVector3(std::sin(heading), 0.0f, std::cos(heading))});
    }
    return out;
}

void BM_LayerHorizontalRaycasts(benchmark::State& state) {
    LayerScene scene;
    const auto rays = AimRays();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const AimRay& r : rays) {
            engine::RaycastHit hit;
            hits += engine::Physics::Raycast({r.origin.x(), r.origin.y(), r.origin.z()},
                                             {r.direction.x(), r.direction.y(), r.direction.z()}, hit, kAimLength);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    // Shares that differ between the two sides would mean that they are not doing the same work.
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kRays);
}
BENCHMARK(BM_LayerHorizontalRaycasts)->Unit(benchmark::kMicrosecond);

void BM_RawBulletHorizontalRaycasts(benchmark::State& state) {
    RawScene scene;
    const auto rays = AimRays();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const AimRay& r : rays) {
            const btVector3 to = r.origin + r.direction * kAimLength;
            btCollisionWorld::ClosestRayResultCallback cb(r.origin, to);
            scene.dynamics.rayTest(r.origin, to, cb);
            hits += cb.hasHit();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    // Both operands are cast first, since an integer division would cut the share down to 0 or 1.
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kRays);
}
BENCHMARK(BM_RawBulletHorizontalRaycasts)->Unit(benchmark::kMicrosecond);

}  // namespace
