/*
 * Runs floating bodies, splashes, foam and bubbles against a pool built afresh in its own world.
 * Some tests advance the manual clock in 0.02 s steps and let physics bring a box into the trigger
 * volume; others call the surface's trigger handlers or the floater's setter directly, so that the
 * exact sequence of events is known. Results are read from the body's components, from counts of
 * effect objects in the world and from the messages a listener on the body has recorded in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/physics/BaseWaterSurface.h"
#include "combat/physics/DensitySetter.h"
#include "combat/physics/FloatObject.h"
#include "combat/physics/WaterBubble.h"
#include "combat/physics/WaterSplash.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

using engine::Vector3;

constexpr double kStep = 0.02;

// Counts the water messages its entity receives.
class WaterListener : public engine::Behaviour {
public:
    void OnGetInWater() { messages.push_back("in"); }
    void OnGetOutWater() { messages.push_back("out"); }
    void OnTotallyInWater() { messages.push_back("under"); }
    void OnFloatOutWater() { messages.push_back("up"); }
    std::vector<std::string> messages;
};
// Registration runs while this file's statics are initialised, before a test body starts, so
// messages sent by name find their handlers. The chain stops at the first Register that fails.
const bool kListens = engine::MessageRegistry::Register("OnGetInWater", &WaterListener::OnGetInWater) &&
                      engine::MessageRegistry::Register("OnGetOutWater", &WaterListener::OnGetOutWater) &&
                      engine::MessageRegistry::Register("OnTotallyInWater", &WaterListener::OnTotallyInWater) &&
                      engine::MessageRegistry::Register("OnFloatOutWater", &WaterListener::OnFloatOutWater);

template <typename T>
int Count() {
    return static_cast<int>(engine::Entity::FindObjectsOfType<T>(true).size());
}

// A pool 10 deep with its surface at y 0 over a floor, on the manual clock.
struct Pool {
    Pool() : scope(*world) {
        (void)kListens;
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::Entity* water = engine::Entity::Create("Water");
        auto* volume = water->AddComponent<engine::BoxCollider>();
        volume->SetSize({40, 10, 40});
        // With a height of 10, a centre at -5 makes the trigger reach from y -10 up to the surface
        // at y 0.
        volume->SetCenter({0, -5, 0});
        volume->SetIsTrigger(true);
        surface = water->AddComponent<GrowingWaterSurface>();
        engine::Entity* floor = engine::Entity::Create("Floor");
        // The floor is 1 thick, so its top lies at -10, flush with the bottom of the water.
        floor->transform().SetPosition({0, -10.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    }

    // A 1 m box body of the given material, dropped from y.
    engine::Entity* Box(ObjectMaterialType material, float y) {
        engine::Entity* e = engine::Entity::Create("Box");
        e->transform().SetPosition({0, y, 0});
        e->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        e->AddComponent<engine::Rigidbody>();
        e->AddComponent<DensitySetter>()->objectMaterialType = material;
        e->AddComponent<WaterListener>();
        return e;
    }

    void Seconds(double s) { world->AdvanceSeconds(s, kStep); }

    // Must stay declared before scope: members are initialised in declaration order and the
    // constructor hands *world to scope. Destruction runs the other way round, so the scope ends
    // while the world still exists.
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::WorldScope scope;
    GrowingWaterSurface* surface = nullptr;
};

TEST(Water, ABodyRestsWithTheShareOfItsDensityUnderTheSurfaceOrSinks) {
    struct Case {
        ObjectMaterialType material;
        float density;
        // For a floating box 1 high this is 0.5 minus the share under water: 0.5 - 0.6 = -0.1. A
        // sunken box rests on the floor's top at -10, which puts its centre at -9.5.
        float restingCentre;  // y of the box's centre once at rest
        float share;
    };
    const Case cases[] = {
        {ObjectMaterialType::lightTank, 0.6f, -0.1f, 0.6f},  // 0.6 of its height below y 0
        {ObjectMaterialType::wood, 0.5f, 0.0f, 0.5f},
        {ObjectMaterialType::heavyTank, 2.0f, -9.5f, 1.0f},  // on the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        // Each case gets a new world, so a box left by the case before can't get in the way.
        Pool pool;
        engine::Entity* box = pool.Box(c.material, 1.0f);
        // The mass is read while the box is still in the air: in 0.1 s it falls about 0.05, and
        // its underside started at y 0.5. Its volume is 1, so mass and density are the same
        // number.
        pool.Seconds(0.1);
        EXPECT_NEAR(box->GetComponent<engine::Rigidbody>()->mass(), c.density, 1e-5f);
        pool.Seconds(30);
        auto* floater = box->GetComponent<FloatObject>();
        // Box() adds no FloatObject, so the body must have gained one by now. The assertion also
        // protects the floater's use below.
        ASSERT_NE(floater, nullptr);
        EXPECT_NEAR(box->transform().position().y, c.restingCentre, 0.03f);
        EXPECT_NEAR(floater->InWaterPercent(), c.share, 0.03f);
        EXPECT_FLOAT_EQ(box->GetComponent<engine::Rigidbody>()->drag(), 4.0f);
    }
}

TEST(Water, ABodyOfTwoCollidersIsInFromTheFirstEntryToTheLastExit) {
    Pool pool;
    pool.Seconds(0.1);  // past the start, so entering splashes
    engine::Entity* body = engine::Entity::Create("Raft");
    // The raft is far above the pool and no time passes after this, so the handlers called below
    // are the only source of entries and exits.
    body->transform().SetPosition({0, 20, 0});
    // Gravity starts switched off so that the check after the entries can show that entering the
    // water turns it on.
    body->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* front = body->AddComponent<engine::BoxCollider>();
    engine::Entity* child = engine::Entity::Create("Back", &body->transform());
    auto* back = child->AddComponent<engine::BoxCollider>();
    auto* listener = body->AddComponent<WaterListener>();
    auto* childListener = child->AddComponent<WaterListener>();

    pool.surface->OnTriggerEnter(*front);
    pool.surface->OnTriggerEnter(*back);
    auto* floater = body->GetComponent<FloatObject>();
    ASSERT_NE(floater, nullptr);
    EXPECT_EQ(floater->inWaterCount, 2);
    EXPECT_TRUE(body->GetComponent<engine::ConstantForce>()->enabled());
    EXPECT_TRUE(body->GetComponent<engine::Rigidbody>()->useGravity());
    // One of two colliders is still in, so this exit must not send "out"; only the second exit
    // brings the count to nothing.
    pool.surface->OnTriggerExit(*front);
    EXPECT_EQ(listener->messages, std::vector<std::string>{"in"});
    pool.surface->OnTriggerExit(*back);
    EXPECT_EQ(listener->messages, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(childListener->messages, listener->messages);  // the whole body hears it
    EXPECT_FALSE(body->GetComponent<engine::ConstantForce>()->enabled());
    EXPECT_FLOAT_EQ(body->GetComponent<engine::Rigidbody>()->drag(), 0.0f);
    EXPECT_TRUE(pool.surface->floatObjects.empty());

    // One splash for the entry, foam for the entry and for the exit.
    EXPECT_EQ(Count<WaterSplash>(), 1);
    EXPECT_EQ(Count<WaterFoam>(), 2);
}

TEST(Water, ABodyInTheWaterAtTheStartMakesNoSplashAndNoFoam) {
    Pool pool;
    engine::Entity* box = pool.Box(ObjectMaterialType::lightTank, -3);  // deep under at once
    // Just two steps are run, against the 0.1 s other tests let pass before a body enters. The
    // box, its top at y -2.5, is in the water from the beginning.
    pool.Seconds(0.04);
    auto* listener = box->GetComponent<WaterListener>();
    EXPECT_EQ(listener->messages, (std::vector<std::string>{"in", "under"}));
    EXPECT_EQ(Count<WaterSplash>(), 0);
    EXPECT_EQ(Count<WaterFoam>(), 0);
}

TEST(Water, EachCrossingOfTheFullShareMakesFoamAndSendsItsMessageOnce) {
    Pool pool;
    pool.Seconds(0.1);
    engine::Entity* box = pool.Box(ObjectMaterialType::lightTank, 20);
    // The share is set by hand below, so the body is kept out of the simulation's control.
    box->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    pool.surface->OnTriggerEnter(*box->GetComponent<engine::BoxCollider>());
    auto* floater = box->GetComponent<FloatObject>();
    // Entering makes foam of its own, so the crossings are counted from this baseline.
    const int foamAfterEntry = Count<WaterFoam>();
    // The final 0.99 has to yield the last "under", so 0.99 already counts as full. The first
    // "under" is therefore due at the first 0.99, and 1.0 after it must add nothing. The dip to
    // 0.98 and 0.5 gives a single "up", which makes three crossings in all.
    for (float p : {0.5f, 0.99f, 1.0f, 0.995f, 0.98f, 0.5f, 0.99f}) floater->SetInWaterPercent(p);
    EXPECT_EQ(box->GetComponent<WaterListener>()->messages, (std::vector<std::string>{"in", "under", "up", "under"}));
    EXPECT_EQ(Count<WaterFoam>() - foamAfterEntry, 3);
}

TEST(Water, TheSplashIsAsLoudAsTheBodyIsFastAndTheFoamLiesOnTheWater) {
    struct Case {
        float speed;
        // The cases fit a tenth of the speed, capped at 1: 5 gives 0.5, while 12 would give 1.2
        // and is held at 1.0.
        float volume;
    };
    for (const Case c : {Case{5, 0.5f}, Case{12, 1.0f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        Pool pool;
        engine::Entity* e = ResLoader::LoadAndInstantiate("3WaterFX/WaterSplash");
        ASSERT_NE(e, nullptr);
        e->GetComponent<WaterSplash>()->InitWithInWaterSpeed(c.speed);
        EXPECT_FLOAT_EQ(e->GetComponent<engine::AudioSource>()->volume(), c.volume);
    }
    Pool pool;
    engine::Entity* foam = ResLoader::LoadAndInstantiate("3WaterFX/WaterFoam");
    ASSERT_NE(foam, nullptr);
    foam->transform().SetPosition({3, 7, 4});
    // Only the height changes: y goes from 7 to 0.1 above the given water level, 2.1, while x and
    // z stay as placed.
    foam->GetComponent<WaterFoam>()->InitWithWaterY(2, false);
    EXPECT_EQ(foam->transform().position(), Vector3(3, 2.1f, 4));
    EXPECT_FLOAT_EQ(foam->GetComponent<engine::ParticleSystem>()->main.startSize, 0.5f);
    pool.Seconds(3);  // its particles have played
    EXPECT_EQ(Count<WaterFoam>(), 0);
}

TEST(Water, FloatingBodiesFollowAGrowingSurfaceAndLoseBuoyancyWithTheirColliders) {
    Pool pool;
    pool.surface->updateWaterY = true;
    engine::Entity* box = pool.Box(ObjectMaterialType::lightTank, -2);
    pool.Seconds(0.5);
    auto* floater = box->GetComponent<FloatObject>();
    ASSERT_NE(floater, nullptr);
    // The surface moves while the box is already floating, and a single step must be enough for
    // the floater to take over the new level.
    pool.surface->transform().SetPosition({0, 1.5f, 0});
    pool.Seconds(0.02);
    EXPECT_FLOAT_EQ(floater->waterY, 1.5f);

    // The test sends no exit for the disabled collider, yet within two steps the buoyant force
    // must be off and the drag back at 0.
    box->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    pool.Seconds(0.04);
    EXPECT_FALSE(box->GetComponent<engine::ConstantForce>()->enabled());
    EXPECT_FLOAT_EQ(box->GetComponent<engine::Rigidbody>()->drag(), 0.0f);
}

TEST(Water, NoBubbleRisesOutOfTheWater) {
    Pool pool;
    engine::Entity* e = ResLoader::LoadAndInstantiate("3WaterFX/WaterBubble");
    ASSERT_NE(e, nullptr);
    e->transform().SetPosition({0, -1, 0});
    auto* bubble = e->GetComponent<WaterBubble>();
    bubble->InitWithWaterY(0);
    bubble->StartEmitBubble();
    auto* particles = e->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_TRUE(particles->emission.enabled);
    EXPECT_TRUE(e->GetComponent<engine::AudioSource>()->isPlaying());
    std::vector<engine::Particle> live;
    // 150 steps of 0.02 s cover 3 seconds. Looking after each step catches a bubble that is above
    // the surface only briefly.
    for (int i = 0; i < 150; ++i) {
        pool.Seconds(kStep);
        particles->GetParticles(live);
        for (const auto& p : live) {
            // Entries whose lifetime has run out are spent and may lie anywhere, so their height
            // is not checked.
            if (p.remainingLifetime > 0) {
                // The limit is 1.5 * 0.02 = 0.03 above the water at y 0.
                ASSERT_LE(p.position.y, 1.5f * static_cast<float>(kStep));  // at most one step's rise above
            }
        }
    }
    bubble->StopEmitBubble();
    EXPECT_FALSE(particles->emission.enabled);
}

}  // namespace
}  // namespace game
