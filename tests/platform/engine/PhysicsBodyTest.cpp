/*
 * Runs rigid bodies through the engine's physics in fixed steps of 0.02 s and compares the poses
 * and velocities with worked values. The tests cover gravity and forces, sleeping, writes to the
 * transform, compound and reparented colliders, kinematic pushing and refused settings. Most set
 * gravity themselves, often to zero so that a single effect stands alone, then create bodies,
 * advance the world and read the result. Loops over several cases destroy their bodies or load a
 * new scene, so that no case meets leftovers of the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// One frame, and the tests count on one physics step in it, so 50 frames make a second. The float
// twin below keeps the expected values in float arithmetic.
constexpr double kStep = 0.02;
constexpr float kStepF = 0.02f;

class PhysicsBodyTest : public ::testing::Test {
protected:
    World world;

    Entity* Box(const std::string& name, const Vector3& position, const Vector3& size) {
        Entity* e = Entity::Create(name);
        e->transform().SetPosition(position);
        e->AddComponent<BoxCollider>()->SetSize(size);
        return e;
    }
    // A one metre cube, so its centre rests 0.5 above the ground and its faces are 0.5 from the
    // centre. The collider is attached before the body.
    Rigidbody* Body(const std::string& name, const Vector3& position, float mass = 1.0f) {
        Entity* e = Box(name, position, Vector3::one);
        Rigidbody* rb = e->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    void Steps(int n) { world.AdvanceFrames(n, kStep); }
};

TEST_F(PhysicsBodyTest, FallsTheDistanceTheSceneGravityGives) {
    testsupport::TempDir dir;
    // The two crates differ in mass as well as in gravity; the expected fall uses gravity alone,
    // so mass must not matter.
    dir.Write("Scenes/DropNormal.scene", R"({"settings": {"gravity": [0, -38, 0]}, "entities": [
        {"name": "Crate", "position": [0, 100, 0],
         "components": [ {"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 3} ]} ]})");
    dir.Write("Scenes/DropMoon.scene", R"({"settings": {"gravity": [0, -8, 0]}, "entities": [
        {"name": "Crate", "position": [0, 100, 0],
         "components": [ {"type": "BoxCollider"}, {"type": "Rigidbody"} ]} ]})");
    const std::filesystem::path shipped = Resources::root();
    Resources::SetRoot(dir.path());
    // The resource root outlives this test, and a failed ASSERT returns early, so a destructor
    // puts it back. It is declared after the temporary directory and therefore runs before that
    // directory is removed.
    struct Restore {
        std::filesystem::path root;
        ~Restore() { Resources::SetRoot(root); }
    } restore{shipped};
    struct Case {
        const char* scene;
        float g;
    };
    for (const Case c : {Case{"DropNormal", 38.0f}, Case{"DropMoon", 8.0f}}) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(SceneManager::LoadScene(c.scene));
        EXPECT_FLOAT_EQ(Physics::gravity().y, -c.g);
        Entity* crate = Entity::Find("Crate");
        ASSERT_NE(crate, nullptr);
        Steps(50);  // one second
        const float t = 1.0f;
        // With g = 38 the exact fall after one second is 19 m. Steps that move with the already
        // increased velocity give 19 * 1.02 = 19.38 m, which uses up the allowed 0.38.
        const float dropped = 100.0f - crate->transform().position().y;
        // one-step integration runs ahead of ½gt² by ½g·t·step at most
        EXPECT_NEAR(dropped, 0.5f * c.g * t * t, 0.5f * c.g * t * kStepF + 1e-3f);
        EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().y, -c.g * t, 1e-3f);
    }
}

TEST_F(PhysicsBodyTest, TimeScaleZeroStopsTheSimulation) {
    Physics::SetGravity({0, -38, 0});
    Rigidbody* rb = Body("Crate", {0, 10, 0});
    rb->SetVelocity({3, 0, 0});
    Steps(5);
    const Vector3 before = rb->transform().position();
    // The counter shows that no step ran at all; an unchanged position alone could also come from
    // steps of zero length.
    const int steps = world.Service<PhysicsWorld>().stepCount();
    Time::SetTimeScale(0.0f);
    Steps(50);
    EXPECT_EQ(world.Service<PhysicsWorld>().stepCount(), steps);
    EXPECT_EQ(rb->transform().position(), before);
    // The scale is set back before the last step, which must then move the crate again.
    Time::SetTimeScale(1.0f);
    Steps(1);
    EXPECT_LT(rb->transform().position().y, before.y);
}

TEST_F(PhysicsBodyTest, MovedTransformTeleportsTheBodyKeepingItsVelocity) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = Body("Tank", {0, 0, 0});
    rb->SetVelocity({0, 0, 5});
    Steps(1);
    rb->transform().SetPosition({20, 0, 0});  // the way tanks drive
    // This step picks up the written pose and then moves on with the kept velocity: z restarts at
    // 0 and gains 5 * 0.02 = 0.1.
    Steps(1);
    EXPECT_NEAR(rb->transform().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().z, 0.1f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, ForceModesScaleWithMassAsDefined) {
    Physics::SetGravity(Vector3::zero);
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step from 10 units on a 2 kg body
    };
    // For 10 units on 2 kg: Force gives 10 / 2 * 0.02 = 0.1, Acceleration leaves out the mass for
    // 0.2, Impulse leaves out the time for 5, and VelocityChange leaves out both for 10.
    for (const Case c : {Case{ForceMode::Force, 10.0f / 2 * kStepF}, Case{ForceMode::Acceleration, 10.0f * kStepF},
                         Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* rb = Body("Crate", {0, 0, 0}, 2.0f);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        // The next crate starts at the same place, and one left there would overlap it and push it
        // away.
        Object::DestroyImmediate(&rb->entity());
    }
}

TEST_F(PhysicsBodyTest, ExplosionForceFallsLinearlyToTheRadius) {
    Physics::SetGravity(Vector3::zero);
    struct Case {
        float distance;
        float upwards;
        Vector3 expected;  // velocity change from strength 10, radius 8
    };
    // In the last row the centre drops by 4, so the direction is (4, 4) normalised, about 0.7071
    // each. The strength still follows the distance of 4 to the real centre, 10 * (1 - 4 / 8) = 5,
    // which gives 3.5355 on both axes.
    const Case cases[] = {
        {0.0f, 0.0f, {0, 10, 0}},                 // at the centre: straight up, full strength
        {4.0f, 0.0f, {5, 0, 0}},                  // half way: half strength, away from the centre
        {8.5f, 0.0f, {0, 0, 0}},                  // beyond the radius: nothing
        {4.0f, 4.0f, {3.535534f, 3.535534f, 0}},  // the lowered centre lifts it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rigidbody* rb = Body("Barrel", {c.distance, 0, 0});
        rb->AddExplosionForce(10.0f, Vector3::zero, 8.0f, c.upwards, ForceMode::VelocityChange);
        // The velocity is read without a step in between, so the change has to be visible as soon
        // as the call returns.
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-4f);
        Object::DestroyImmediate(&rb->entity());
    }
}

TEST_F(PhysicsBodyTest, ConstantForcePushesInTheBodysOwnFrameWhileEnabled) {
    Physics::SetGravity({0, -38, 0});
    Rigidbody* rb = Body("Float", {0, 0, 0}, 2.0f);
    rb->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // local forward is world +x
    auto* cf = rb->entity().AddComponent<ConstantForce>();
    cf->SetForce({0, 38 * 2, 0});     // holds the body against gravity
    cf->SetRelativeForce({0, 0, 2});  // 1 m/s² along its forward
    // In one second 76 units up on 2 kg cancel the gravity of 38, while 2 units along the local
    // forward axis add 1 m/s on world x.
    Steps(50);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    // With the push gone, the next 50 steps are free fall and bring the body to -38 m/s.
    cf->SetEnabled(false);
    Steps(50);
    EXPECT_NEAR(rb->velocity().y, -38.0f, 1e-2f);
}

TEST_F(PhysicsBodyTest, BodyAtRestFallsAsleepAndWakesWhenPushed) {
    Physics::SetGravity({0, -38, 0});
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* rb = Body("Crate", {0, 0.5f, 0});
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    // The push must wake the body at once, before a step has run, or the force would have nothing
    // to act on.
    rb->AddForce({0, 0, 50}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(5);
    EXPECT_GT(rb->transform().position().z, 1.0f);
}

TEST_F(PhysicsBodyTest, SleepAfterResettingThePoseHoldsThatPose) {
    Physics::SetGravity({0, -38, 0});
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* rb = Body("Barrel", {0, 0.5f, 0});
    rb->SetVelocity({4, 0, 0});
    Steps(10);
    rb->transform().SetPositionAndRotation({0, 3, 0}, Quaternion::identity);  // back to its start pose, in the air
    // The order matters: the pose is written first and Sleep then has to hold it. The pending
    // transform change must not wake the body on the next step, or it would fall from 3 m.
    rb->Sleep();
    Steps(10);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->transform().position(), Vector3(0, 3, 0));
}

TEST_F(PhysicsBodyTest, ABoxSlidingOverAnyGroundStaysUprightOnIt) {
    Physics::SetGravity({0, -38, 0});
    std::vector<Vector3> grid;
    std::vector<int> cells;
    for (int z = 0; z <= 20; ++z)
        for (int x = 0; x <= 20; ++x) grid.push_back({x - 10.0f, 0, z - 10.0f});
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 20; ++x) {
            // Vertices are stored row by row, 21 to a row, so i + 21 is the neighbour one metre
            // further in z. The first cell gives the triangles 0, 21, 1 and 1, 21, 22, both wound
            // to face up.
            const int i = z * 21 + x;
            cells.insert(cells.end(), {i, i + 21, i + 1, i + 1, i + 21, i + 22});
        }
    struct Case {
        const char* ground;
        std::function<void(Entity&)> build;
    };
    const Case cases[] = {
        {"box",
         [](Entity& e) {
             e.transform().SetPosition({0, -0.5f, 0});
             e.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
         }},
        // few contact points per step on a large triangle
        {"two large triangles",
         [](Entity& e) {
             e.AddComponent<MeshCollider>()->SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}},
                                                     {0, 1, 2, 0, 2, 3});
         }},
        // inner edges between triangles that could trip the box
        {"fine mesh", [&](Entity& e) { e.AddComponent<MeshCollider>()->SetMesh(grid, cells); }},
        {"terrain",
         [](Entity& e) {
             // The terrain extends from its own corner, not from its centre, so the shift by -10
             // puts it over the same square as the other grounds.
             e.transform().SetPosition({-10, 0, -10});
             e.AddComponent<TerrainCollider>()->SetHeights(21, {20, 1, 20}, std::vector<float>(21 * 21, 0.0f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        Entity* ground = Entity::Create("Ground");
        c.build(*ground);
        Rigidbody* rb = Body("Crate", {0, 0.5f, -5});
        // Lets the crate settle before the measurement starts.
        Steps(10);
        float lowest = 1.0f;
        for (int i = 0; i < 100; ++i) {
            // The vertical speed is passed through so that gravity and contacts stay in charge of
            // the height. The forward speed is renewed before each step because friction takes
            // some of it away.
            rb->SetVelocity({0, rb->velocity().y, 5});  // pushed along its forward
            Steps(1);
            lowest = std::min(lowest, rb->transform().position().y);
        }
        EXPECT_GT(lowest, 0.45f);
        // 100 steps at 5 m/s cover 10 m, from z = -5 to 5. The margin leaves room for friction
        // within the steps.
        EXPECT_NEAR(rb->transform().position().z, 5.0f, 0.7f);
        EXPECT_GT(Vector3::Dot(rb->transform().up(), Vector3::up), 0.999f) << "not tipped onto an edge";
        Object::DestroyImmediate(&rb->entity());
        Object::DestroyImmediate(ground);
    }
}

TEST_F(PhysicsBodyTest, CompoundBodyTakesTheCollidersBelowIt) {
    Physics::SetGravity(Vector3::zero);
    Entity* tank = Entity::Create("Tank");
    auto* rb = tank->AddComponent<Rigidbody>();
    Entity* hull = Entity::Create("Hull", &tank->transform());
    auto* hullBox = hull->AddComponent<BoxCollider>();
    hullBox->SetSize({2, 1, 4});
    Entity* turret = Entity::Create("Turret", &hull->transform());
    turret->transform().SetLocalPosition({0, 1, 0});
    turret->AddComponent<SphereCollider>()->SetRadius(0.5f);
    // Fixes the pivot at the tank's origin. A centre of mass worked out from the parts would sit
    // higher because of the turret, and the turn below would swing about that point instead.
    rb->SetCenterOfMass(Vector3::zero);
    // Drag would slow the spin and leave the turn short of 90 degrees.
    rb->SetAngularDrag(0.0f);
    rb->transform().SetPosition({10, 0, 0});

    EXPECT_EQ(hullBox->attachedRigidbody(), rb);
    RaycastHit hit;
    // No step lies between moving the tank and this ray, so queries have to see the new pose right
    // away. The ray ends on top of the turret, at 1 + 0.5 = 1.5.
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider.get(), turret->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody.get(), rb);
    // The hit names the child's collider, but its transform is that of the body's entity.
    EXPECT_EQ(hit.transform.get(), &tank->transform());
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);

    // the parts turn with the body
    rb->SetAngularVelocity({0, 0, Mathf::PI / 2 / kStepF / 10});  // a quarter turn in 10 steps
    Steps(10);
    rb->SetAngularVelocity(Vector3::zero);
    // A quarter turn about z carries the turret from above the tank to its -x side, with its
    // centre at x = 9, so the ray from the origin meets it at 8.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::right, hit));
    EXPECT_EQ(hit.collider.get(), turret->GetComponent<SphereCollider>());
    EXPECT_NEAR(hit.point.x, 10.0f - 1.5f, 0.05f);
}

TEST_F(PhysicsBodyTest, ReparentedCollidersMoveWithTheirNewBody) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* tank = Body("Tank", {0, 0, 0});
    Entity* turret = Box("Turret", {0, 2, 0}, Vector3::one);
    Entity* crate = Box("Crate", {5, 0, 0}, Vector3::one);
    turret->transform().SetParent(&tank->transform());
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->entity().name(), "Turret");
    EXPECT_EQ(hit.rigidbody.get(), tank);

    // the turret is knocked off, the crate loaded on
    turret->transform().SetParent(nullptr);
    // The crate keeps its place in the world when it gets the new parent, so it rides along 5 m
    // beside the tank.
    crate->transform().SetParent(&tank->transform());
    tank->SetVelocity({0, 0, 10});
    // 10 steps at 10 m/s take the tank 2 m along z; the second ray below is aimed there.
    Steps(10);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->entity().name(), "Turret");
    EXPECT_FALSE(hit.rigidbody) << "left behind as scenery";
    ASSERT_TRUE(Physics::Raycast({5, 10, 2}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->entity().name(), "Crate");
    EXPECT_EQ(hit.rigidbody.get(), tank);
    EXPECT_NEAR(crate->transform().position().z, 2.0f, 0.05f);
}

TEST_F(PhysicsBodyTest, KinematicMovePushesDynamicBodies) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* pusher = Body("Pusher", {0, 0, 0});
    pusher->SetIsKinematic(true);
    Rigidbody* crate = Body("Crate", {1.5f, 0, 0});
    for (int i = 0; i < 20; ++i) {
        // The target is 0.1 beyond the current position, so each call needs its own step to get
        // there. That amounts to a speed of 5 m/s, which contacts pass on to the crate.
        pusher->MovePosition(pusher->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
    // The pusher stops with its front face at 2.5 and the crate is half a metre deep from there,
    // so its centre belongs near 3 or beyond.
    EXPECT_GT(crate->transform().position().x, 2.9f);
    EXPECT_GT(crate->velocity().x, 0.0f);
}

TEST_F(PhysicsBodyTest, BadDescriptionsAreLoggedAndDropped) {
    testsupport::LogCapture log;
    Entity* e = Box("Broken", {0, 0, 0}, {Mathf::Infinity, 1, 1});
    EXPECT_TRUE(log.Contains("BoxCollider on 'Broken'")) << "a non-finite size is named";
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down)) << "and the collider takes no part";
    e->GetComponent<BoxCollider>()->SetSize(Vector3::one);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down)) << "until it is fixed";

    Rigidbody* rb = Body("Crate", {5, 0, 0});
    rb->SetMass(-3.0f);
    // The refused value leaves the earlier mass of 1 in place.
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_TRUE(log.Contains("mass -3"));

    // An unknown layer name comes back as -1, which must be logged and not used as an index.
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("NoSuchLayer"), 0);
    EXPECT_TRUE(log.Contains("layers -1 and 0"));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 0));
}

}  // namespace
