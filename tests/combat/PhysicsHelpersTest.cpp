/*
 * Checks the helpers that move, shake or reset bodies outside the main drive code: suspension
 * springs, render smoothing, extra shell gravity, explosion pushes, the crushing roller and the
 * spin warning. Each group of tests builds a small scene struct that owns its world, applies one
 * cause and advances the world by fixed physics steps. Expected values come from short formulas,
 * so step lengths, masses and gravity in the scenes are part of the expectations. Scenes that need
 * damage or a spawned tank run on a stand-alone server, and the spin scene extends the tank scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LifeTestSupport.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/bodies/NetFrame.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/Damage.h"
#include "combat/physics/AccelateForce.h"
#include "combat/physics/Damper.h"
#include "combat/physics/DamperBody.h"
#include "combat/physics/PositionInterpolation.h"
#include "combat/physics/ResetAbleObject.h"
#include "combat/physics/RollOverController.h"
#include "combat/physics/SceneRigidObject.h"
#include "combat/physics/TankRotationDetector.h"
#include "combat/physics/TankRotationManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::StandAloneBattle;
using testing::TestLifeObject;

// The tolerance for results that went through a few float operations; checks on simulated motion
// pass a wider one.
constexpr float kNear = 1e-4f;

// Compares axis by axis, so a failure names the axis that is off and not just a distance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- templates

TEST(PhysicsHelpers, EveryHelperTakesItsSettingsFromATemplate) {
    engine::World world;
    engine::WorldScope scope(world);
    // A reference of "." means the rig itself, and paths such as Corners/FL start at the rig's
    // root, not at the component that holds them: Body and Corners are siblings.
    const auto description = nlohmann::json::parse(R"({
        "name": "Rig", "components": [ { "type": "Rigidbody" },
            { "type": "AccelateForce", "rigBody": { "ref": ".", "component": "Rigidbody" }, "isHeavyShell": true, "isLiteHeavyShell": true },
            { "type": "SceneRigidObject", "ifOverride": false, "overrideForce": 4, "overrideRadius": 2,
              "overrideUpwardsModifier": 1, "modifyExplosionCenter": [0, 1, 0] } ],
        "children": [
            { "name": "Corners", "children": [ { "name": "FL" }, { "name": "FR" }, { "name": "BL" }, { "name": "BR" } ] },
            { "name": "Body", "components": [ { "type": "DamperBody", "k": 80, "m": 2, "c": 7, "ylimit": 0.3, "s": 2,
                "targetFl": "Corners/FL", "targetFr": "Corners/FR", "targetBl": "Corners/BL", "targetBr": "Corners/BR" } ] },
            { "name": "Roller", "components": [ { "type": "RollOverController", "rollOverDamage": { "damage": 800 } } ] },
            { "name": "Centre", "position": [0, -0.3, 0.2], "components": [ { "type": "MassCenterSetter", "rigidBody": { "ref": ".", "component": "Rigidbody" } } ] }
        ] })");
    engine::Entity* rig = engine::BuildEntityTree(description, nullptr, "test rig");
    ASSERT_NE(rig, nullptr);

    const auto* extra = rig->GetComponent<AccelateForce>();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->rigBody.get(), rig->GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(extra->isHeavyShell && extra->isLiteHeavyShell);
    const auto* prop = rig->GetComponent<SceneRigidObject>();
    ASSERT_NE(prop, nullptr);
    EXPECT_FALSE(prop->ifOverride);
    EXPECT_EQ(std::vector<float>({prop->overrideForce, prop->overrideRadius, prop->overrideUpwardsModifier}),
              std::vector<float>({4, 2, 1}));
    ExpectNear(prop->modifyExplosionCenter, {0, 1, 0});

    const auto* damper = rig->FindChild("Body")->GetComponent<DamperBody>();
    ASSERT_NE(damper, nullptr);
    EXPECT_EQ(std::vector<float>({damper->k, damper->m, damper->c, damper->ylimit, damper->s}),
              std::vector<float>({80, 2, 7, 0.3f, 2}));
    EXPECT_EQ(damper->targetFl.get(), &rig->FindChild("Corners/FL")->transform());
    EXPECT_EQ(damper->targetBr.get(), &rig->FindChild("Corners/BR")->transform());
    EXPECT_EQ(rig->FindChild("Roller")->GetComponent<RollOverController>()->rollOverDamage.damage, 800);
    // The Centre child has no body of its own. Its position relative to the rig, (0, -0.3, 0.2),
    // must have become the centre of mass of the rig's Rigidbody.
    ExpectNear(rig->GetComponent<engine::Rigidbody>()->centerOfMass(), {0, -0.3f, 0.2f});
}

// ---- spring points

// A hull point turned and raised, so the limits must be read in its own axes.
struct DamperScene {
    // The member order matters: the world has to exist before the scope that enters it, and the
    // scope is left before the world is destroyed.
    engine::World world;
    engine::WorldScope scope{world};
    engine::Transform* target = nullptr;
    DamperScene() {
        target = &engine::Entity::Create("Corner")->transform();
        target->SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(10, 30, 0));
    }
};

// The spring would need many steps to pull a point back from 40 m, so a result inside the limits
// after one short step can come only from the clamp.
TEST(Damper, AFlungPointIsClampedBackWithinItsLimitsInTheSameStep) {
    struct Case {
        const char* name;
        Vector3 flungTo;  // in the target's local space
        Vector3 expected;
    };
    // limits (0.01, 0.25, 0.01); the vertical range reaches 0.5 further up
    const Case cases[] = {
        {"right", {40, 0, 0}, {0.01f, 0, 0}},
        {"left", {-40, 0, 0}, {-0.01f, 0, 0}},
        {"up", {0, 40, 0}, {0, 0.75f, 0}},
        {"down", {0, -40, 0}, {0, -0.25f, 0}},
        {"ahead and up", {0, 40, 40}, {0, 0.75f, 0.01f}},
        {"behind and down", {0, -40, -40}, {0, -0.25f, -0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamperScene scene;
        Damper d(true, scene.target);
        // The last value is the vertical limit of 0.25. Upwards the clamp allows 0.25 + 0.5 =
        // 0.75, downwards just 0.25.
        d.SetProperty(60, 0.5f, 5, 0.25f);
        // The damper stores a world position while the cases are written in the target's axes, so
        // the point is converted here and back again for the check.
        d.position = scene.target->TransformPoint(c.flungTo);
        d.Update(1.0f / 60);
        ExpectNear(scene.target->InverseTransformPoint(d.position), c.expected);
    }
}

TEST(Damper, AFrameLongerThanATenthOfASecondIntegratesAsOne) {
    DamperScene scene;
    // With no rotation the target's up is the world's up, so the expected values can be written in
    // world axes.
    scene.target->SetRotation(engine::Quaternion::identity);
    auto pointBelow = [&] {
        Damper d(false, scene.target);
        d.limit = {10, 10, 10};  // keep the clamp out of the way
        d.position = scene.target->position() - Vector3(0, 1, 0);
        return d;
    };
    Damper slow = pointBelow(), tenth = pointBelow();
    slow.Update(0.5f);
    // Velocity is updated before position, so the new 5 m/s already counts for this step: -1 + 5 ×
    // 0.1 = -0.5. Taking the full half second would give 25 m/s and throw the point 12.5 m.
    tenth.Update(0.1f);
    // acceleration 50 × 1 m up: 5 m/s after 0.1 s, 0.5 m travelled
    ExpectNear(slow.currentVel, {0, 5, 0});
    ExpectNear(slow.position - scene.target->position(), {0, -0.5f, 0});
    ExpectNear(slow.position, tenth.position);
}

TEST(Damper, AKickFollowsTheTargetsUpAndWithoutATargetNothingMoves) {
    DamperScene scene;
    Damper d(true, scene.target);
    d.AddVec(2);
    // The target is tilted, so this differs from a kick along the world's up.
    ExpectNear(d.currentVel, scene.target->up() * 2);

    const Vector3 kicked = d.currentVel;
    d.position = {5, 5, 5};
    // Destroying the target leaves the damper with an empty reference. From here AddVec, Update
    // and Vec must do nothing or return zero, so the velocity and position stay as they were.
    scene.world.DestroyImmediate(&scene.target->entity());
    d.AddVec(1);
    d.Update(0.05f);
    ExpectNear(d.currentVel, kicked);
    ExpectNear(d.position, {5, 5, 5});
    ExpectNear(d.Vec(), Vector3::zero);
}

// ---- render smoothing

TEST(PositionInterpolation, TheChildTrailsItsParentByAtMostOneStepAndNeverOvershoots) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Physics::SetGravity(Vector3::zero);
    engine::Entity* hull = engine::Entity::Create("Hull");
    hull->AddComponent<engine::BoxCollider>();
    auto* body = hull->AddComponent<engine::Rigidbody>();
    // With gravity off nothing changes this speed, so the allowed lag is a constant 10 × 0.02 =
    // 0.2 m.
    body->SetVelocity({10, 0, 0});  // 0.2 m per physics step
    auto* smooth = engine::Entity::Create("Model", &hull->transform())->AddComponent<PositionInterpolation>();
    int placements = 0;
    const engine::Subscription counted = smooth->onInterpolationUpdated.Subscribe([&] { ++placements; });
    // Ten frames to get going, so the lag is measured in steady motion.
    world.AdvanceFrames(10, 1.0 / 60);
    for (int frame = 0; frame < 40; ++frame) {
        world.AdvanceFrames(1, 1.0 / 60);  // physics steps fall on some frames only
        SCOPED_TRACE(frame);
        const float lag = hull->transform().position().x - smooth->transform().position().x;
        EXPECT_GE(lag, -1e-4f);
        EXPECT_LE(lag, 0.2f + 1e-4f);
    }
    // One placement for each rendered frame, 10 + 40, whether or not a physics step fell on it.
    EXPECT_EQ(placements, 50);
}

// ---- shell gravity

TEST(AccelateForce, ShellsFallFasterByTheirKind) {
    struct Case {
        const char* name;
        bool heavy, liteHeavy;
        float extra;  // at the usual gravity of -38
    };
    const Case cases[] = {
        {"lobbed", false, false, -15},
        {"heavy", true, false, -3},
        {"lite heavy", true, true, -2},
        {"lite without heavy counts as lobbed", false, true, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::WorldScope scope(world);
        engine::Physics::SetGravity({0, -38, 0});
        engine::Entity* shell = engine::Entity::Create("Shell");
        shell->AddComponent<engine::SphereCollider>();
        auto* body = shell->AddComponent<engine::Rigidbody>();
        auto* extra = shell->AddComponent<AccelateForce>();
        extra->rigBody = body;
        extra->isHeavyShell = c.heavy;
        extra->isLiteHeavyShell = c.liteHeavy;
        world.AdvanceFrames(1, 0.02);
        // The speed is read after one step, so the component has started before the measured span
        // begins.
        const float before = body->velocity().y;
        world.AdvanceFrames(10, 0.02);
        // Ten steps of 0.02 s make 0.2 s; a lobbed shell must gain 0.2 × -53 = -10.6 m/s in that
        // time.
        EXPECT_NEAR((body->velocity().y - before) / 0.2f, -38 + c.extra, 0.05f);
    }
}

// ---- scenery

// A free box in zero gravity beside an area explosion at the origin.
struct PropScene {
    StandAloneBattle battle;
    engine::Rigidbody* body = nullptr;
    Vector3 start{2, 0, 0};
    engine::Quaternion startRotation = engine::Quaternion::Euler(0, 45, 0);

    // Builds the crate with the given prop component, places it before adding the body, and runs
    // one step so the prop has started before a test touches it.
    template <typename Prop>
    Prop* Place() {
        engine::Physics::SetGravity(Vector3::zero);
        engine::Entity* e = battle.world->CreateEntity("Crate");
        e->transform().SetPositionAndRotation(start, startRotation);
        e->AddComponent<engine::BoxCollider>();
        body = e->AddComponent<engine::Rigidbody>();
        Prop* prop = e->AddComponent<Prop>();
        // The start pose that ResetSelf goes back to must be known by now, before any test moves
        // the crate.
        Steps(1);
        return prop;
    }
    void Steps(int n) { battle.world->AdvanceFrames(n, 0.02); }
    // The blast has no victim and no source; what it does to the crate is the push under test.
    void Blast() {
        Damage d;
        d.isAreaDamage = true;
        d.range_force = 8;
        d.MakeRangeExplosion(nullptr, {0, 0, 0}, nullptr);
    }
};

TEST(SceneRigidObject, AreaExplosionsPushOnlyObjectsThatAskForIt) {
    for (const bool ifOverride : {true, false}) {
        SCOPED_TRACE(ifOverride ? "overridden" : "cleared");
        PropScene scene;
        auto* prop = scene.Place<SceneRigidObject>();
        prop->ifOverride = ifOverride;
        // The blast finds its props through this list, so the crate must be in it exactly once or
        // the push would be missing or doubled.
        ASSERT_EQ(SceneRigidObject::AllObjects().size(), 1u);
        scene.Blast();
        if (ifOverride) {
            // 10 × (1 − 2/6) away from a point 3 m below the blast: out and up
            const Vector3 v = scene.body->velocity();
            EXPECT_NEAR(v.magnitude(), 10.0f * (1 - 2.0f / 6), 0.05f);
            EXPECT_GT(v.x, 0);
            EXPECT_GT(v.y, 0);
        } else {
            ExpectNear(scene.body->velocity(), Vector3::zero);
            // Thirty more steps show that no push arrives late either.
            scene.Steps(30);
            ExpectNear(scene.body->transform().position(), scene.start);
        }
    }
}

// Disabling the component takes it off the list that explosions go through, although its body is
// still in the scene.
TEST(SceneRigidObject, ADisabledObjectLeavesTheListAndIsNotPushed) {
    PropScene scene;
    auto* prop = scene.Place<SceneRigidObject>();
    prop->SetEnabled(false);
    EXPECT_TRUE(SceneRigidObject::AllObjects().empty());
    scene.Blast();
    ExpectNear(scene.body->velocity(), Vector3::zero);
}

// Shared by every prop type that can be reset: it sends the crate away turning, resets it and then
// checks that it stays put.
template <typename Prop>
void ExpectResetPutsThePropBackAtRest() {
    PropScene scene;
    Prop* prop = scene.Place<Prop>();
    // A resting body may have fallen asleep, so it is woken before it is given a speed.
    scene.body->WakeUp();
    scene.body->SetVelocity({3, 1, 0});
    scene.body->SetAngularVelocity({0, 2, 0});
    scene.Steps(20);
    // Twenty steps at about 3.2 m/s carry it some 1.3 m, so half a metre is enough to show that
    // there is something to reset.
    ASSERT_GT((scene.body->transform().position() - scene.start).magnitude(), 0.5f);

    prop->ResetSelf();
    EXPECT_TRUE(scene.body->IsSleeping());
    // Running on after the reset shows that the speeds were cleared as well as the pose; with the
    // old velocity kept, the crate would drift off again once awake.
    scene.Steps(10);
    ExpectNear(scene.body->transform().position(), scene.start);
    EXPECT_NEAR(engine::Quaternion::Angle(scene.body->transform().rotation(), scene.startRotation), 0, 0.01f);
    ExpectNear(scene.body->velocity(), Vector3::zero);
}

TEST(IResetSelf, ScenePropsReturnToTheirStartPoseAndSleep) {
    {
        SCOPED_TRACE("SceneRigidObject");
        ExpectResetPutsThePropBackAtRest<SceneRigidObject>();
    }
    {
        SCOPED_TRACE("ResetAbleObject");
        ExpectResetPutsThePropBackAtRest<ResetAbleObject>();
    }
}

// ---- crush trigger

// A crusher whose roller (a trigger) overlaps a life object's body.
struct CrushScene {
    StandAloneBattle battle;
    TestLifeObject* victim = nullptr;
    RollOverController* roller = nullptr;
    std::vector<float> hitTimes;
    engine::Subscription hits;

    explicit CrushScene(bool upsideDown) {
        engine::Physics::SetGravity(Vector3::zero);
        engine::Entity* crusher = battle.world->CreateEntity("Crusher");
        // The crusher's centre is at z = -2 and the roller is 1.5 m ahead of it, so the roller
        // lies at z = -0.5 and reaches into the victim at the origin.
        crusher->transform().SetPosition({0, 0, -2});
        crusher->AddComponent<engine::BoxCollider>();
        crusher->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        engine::Entity* part = battle.world->CreateEntity("Roller", &crusher->transform());
        part->transform().SetLocalPosition({0, 0, 1.5f});
        // Only the roller is turned over, not the crusher, so the test depends on the part's own
        // up direction.
        if (upsideDown) part->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 180));
        part->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        roller = part->AddComponent<RollOverController>();
        roller->rollOverDamage.damage = 400;
        roller->rollOverDamage.isRealDamage = true;

        victim = battle.Spawn(0, {0, 0, 0});
        victim->entity().AddComponent<engine::BoxCollider>();
        victim->entity().AddComponent<engine::Rigidbody>();  // dynamic: kinematic pairs raise no trigger events
        // The callback stores into this scene through its this pointer, so the scene must stay
        // where it was built. Gains in health are left out.
        hits = victim->onHealthChanged.Subscribe([this](float, int32_t change, int32_t) {
            if (change < 0) hitTimes.push_back(engine::Time::time());
        });
    }
};

// In 1.2 s the hits fall at about 0, 0.5 and 1.0 s; a fourth would be due at about 1.5 s.
TEST(RollOverController, HitsATouchingObjectAtOnceThenEveryHalfSecond) {
    CrushScene scene(false);
    scene.battle.world->AdvanceSeconds(1.2, 0.02);
    ASSERT_EQ(scene.hitTimes.size(), 3u);
    EXPECT_LE(scene.hitTimes[0], 0.06f);  // within the first steps of touching
    for (size_t i = 1; i < scene.hitTimes.size(); ++i) {
        EXPECT_GE(scene.hitTimes[i] - scene.hitTimes[i - 1], 0.5f - 1e-4f);
        // The interval is checked on physics steps, so a hit may come up to one step of 0.02 s
        // after the half second is over.
        EXPECT_LE(scene.hitTimes[i] - scene.hitTimes[i - 1], 0.52f + 1e-4f);
    }
    // A damage setting of 400 takes 200 per hit, so three hits leave 2400.
    EXPECT_EQ(scene.victim->CurrentHealth(), 3000 - 3 * 200);  // half the damage per hit
    // The damage is credited to the crusher, the roller's parent, and not to the roller that
    // touched the victim.
    EXPECT_EQ(scene.victim->cacheDamageSource.get(), &scene.roller->transform().parent()->entity());
}

// Same overlap and same time span as the test before, so the turned part is the one reason for no
// hits.
TEST(RollOverController, AnUpsideDownPartHurtsNobody) {
    CrushScene scene(true);
    scene.battle.world->AdvanceSeconds(1.2, 0.02);
    EXPECT_TRUE(scene.hitTimes.empty());
    EXPECT_EQ(scene.victim->CurrentHealth(), 3000);
}

// ---- tank scenes

class PhysicsTestTank : public BaseTankBody {};

// A tank with the usual body-motion rig: four hull corners on one child,
// the suspended body model on another. The frame clock runs, so the hull's
// contact state is fresh every step.
struct TankScene {
    StandAloneBattle battle;
    PhysicsTestTank* tank = nullptr;
    engine::Rigidbody* body = nullptr;
    DamperBody* damper = nullptr;

    explicit TankScene(Vector3 at = {0, 0, 0}, float gravity = 0) {
        engine::Physics::SetGravity({0, gravity, 0});
        engine::Entity* clock = battle.world->CreateEntity("NetFrame");
        clock->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/NetFrame");
        // The clock is created before the tank, so the tank finds it running from its first step.
        clock->AddComponent<NetFrame>();

        // the body first, as on a template: the hull looks it up when it wakes
        engine::Entity* hull = battle.world->CreateEntity("Tank");
        hull->transform().SetPosition(at);
        hull->AddComponent<netcode::NetworkIdentity>()->SetAssetId(testing::kLifeAsset);
        hull->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 3});
        body = hull->AddComponent<engine::Rigidbody>();
        tank = hull->AddComponent<PhysicsTestTank>();
        engine::Entity* corners = battle.world->CreateEntity("Corners", &tank->transform());
        // Makes one corner point under the corners' parent and returns it as a handle, ready to be
        // set on the damper.
        auto corner = [&](const char* name, Vector3 local) {
            engine::Entity* e = battle.world->CreateEntity(name, &corners->transform());
            e->transform().SetLocalPosition(local);
            return engine::Handle<engine::Transform>(&e->transform());
        };
        // The model is a sibling of the corners, not their parent, so its tilting does not move
        // the points that the springs hang from.
        engine::Entity* model = battle.world->CreateEntity("Body", &tank->transform());
        damper = model->AddComponent<DamperBody>();
        damper->targetFl = corner("FL", {-0.8f, 0, 1.2f});
        damper->targetFr = corner("FR", {0.8f, 0, 1.2f});
        damper->targetBl = corner("BL", {-0.8f, 0, -1.2f});
        damper->targetBr = corner("BR", {0.8f, 0, -1.2f});
        // Spawned after the four targets are set, so the damper starts with a complete rig.
        battle.server().Spawn(tank->entity());
        Steps(1);
    }
    // One frame per physics step.
    void Steps(int n) { battle.world->AdvanceFrames(n, 0.02); }
    // This is the height part of a unit vector, which is the sine of the pitch: 0.01 stands for a
    // little more than half a degree.
    float Pitch() const { return damper->transform().forward().y; }  // > 0: nose up
};

// The body tilts when the driving state changes and comes level again while the state lasts, so
// every phase checks both the first swing and the return to rest.
TEST(DamperBody, DrivingOffLiftsTheNoseWhileStoppingAndReversingOffDipIt) {
    struct Phase {
        const char* name;
        bool drive;
        bool forward;
        int noseSign;  // of the largest pitch just after the change
    };
    // one run, phase after phase: each starts from the body at rest
    const Phase phases[] = {
        {"driving off forwards", true, true, +1},
        {"stopping", false, true, -1},
        {"reversing off", true, false, -1},
        {"stopping a reverse", false, false, +1},
    };
    TankScene scene;
    scene.Steps(30);
    EXPECT_NEAR(scene.Pitch(), 0, 1e-4f);
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        float peak = 0;
        for (int step = 0; step < 60; ++step) {
            // The move event is raised by hand each step and the hull itself stays in place. Not
            // raising it is what the damper sees as stopping.
            if (p.drive) scene.tank->onMove.Invoke({0, p.forward ? 1.0f : -1.0f}, p.forward);
            scene.Steps(1);
            // Only the first 15 of the 60 steps count for the peak, so the swing right after the
            // change is judged and not a later rebound.
            if (step < 15 && std::abs(scene.Pitch()) > std::abs(peak)) peak = scene.Pitch();
        }
        // Multiplying by the expected sign lets one comparison cover nose up and nose down, and a
        // flat response fails in both cases.
        EXPECT_GT(peak * static_cast<float>(p.noseSign), 0.01f);
        EXPECT_NEAR(scene.Pitch(), 0, 2e-3f);  // settled again while the state holds
    }
}

// Spring points that began at the world's origin would have to travel over 50 m to the hull. Two
// steps are too few for that, so the points must start at the hull's corners.
TEST(DamperBody, ATankPlacedFarFromTheOriginShowsItsBodyOnTheHullAtOnce) {
    TankScene scene({50, 3, -20});
    scene.Steps(2);
    ExpectNear(scene.damper->transform().position(), {50, 3, -20}, 1e-3f);
    EXPECT_NEAR(scene.Pitch(), 0, 1e-3f);
}

// The recoil reaches the hull when nothing fixed holds it: in the air, or standing on something
// that can move itself. On solid ground the hull keeps its velocity.
TEST(DamperBody, FiringWhileAirborneOrOnAMovableBodyPushesTheTankBack) {
    struct Case {
        const char* name;
        enum { Air, Ground, Crate } under;
        bool pushed;
    };
    const Case cases[] = {
        {"airborne", Case::Air, true},
        {"on the ground", Case::Ground, false},
        {"on a loose crate", Case::Crate, true},
    };
    const Vector3 fire = Quaternion::Euler(0, 30, 0) * Vector3::forward;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hull is 1 m high and starts with its underside at 0.1 m, so it drops a short way
        // onto a slab whose top is at 0. In the airborne case there is no gravity and it hangs
        // where it is.
        TankScene scene({0, 0.6f, 0}, c.under == Case::Air ? 0.0f : -9.81f);
        // The height given is that of the upper face, so the centre is set half the slab's height
        // below it.
        auto slab = [&](const char* name, float top, Vector3 size) {
            engine::Entity* e = scene.battle.world->CreateEntity(name);
            e->transform().SetPosition({0, top - size.y / 2, 0});
            e->AddComponent<engine::BoxCollider>()->SetSize(size);
            return e;
        };
        if (c.under == Case::Ground) slab("Ground", 0, {20, 1, 20});
        if (c.under == Case::Crate) {
            // The ground's top is at -1 and the crate is 1 m high, so the crate rests on it with
            // its own top at 0, level with the ground of the other case.
            slab("Ground", -1, {20, 1, 20});
            slab("Crate", 0, {4, 1, 4})->AddComponent<engine::Rigidbody>()->SetMass(50);
        }
        // The recoil is an impulse of 10, so a mass of 2 turns it into 5 m/s against the direction
        // of fire.
        scene.body->SetMass(2);
        scene.Steps(30);  // settle on whatever is below
        const Vector3 before = scene.body->velocity();
        scene.damper->FireRecoil(fire);
        // The difference is taken without a step in between, so neither gravity nor leftover
        // settling motion gets into it.
        const Vector3 change = scene.body->velocity() - before;
        ExpectNear(change, c.pushed ? fire * (-10.0f / 2) : Vector3::zero, 1e-3f);
    }
}

TEST(DamperBody, FiringForwardsRocksTheNoseUp) {
    TankScene scene;
    scene.Steps(30);
    // The shot goes straight ahead, so the front corners get a kick upwards and the rear ones a
    // kick downwards; one of each is looked at.
    scene.damper->FireRecoil(scene.tank->transform().forward());
    // each corner is kicked by the shot's share along its direction from the centre
    EXPECT_GT(scene.damper->dumperFl->currentVel.y, 0);
    EXPECT_LT(scene.damper->dumperBr->currentVel.y, 0);
}

// ---- spin warning

struct SpinScene : TankScene {
    AlertView* alert = nullptr;
    TankRotationDetector* detector = nullptr;
    float heading = 0;

    SpinScene() {
        const auto* view = engine::Resources::Load<engine::EntityTemplate>("3UI/AlertView");
        // The alert stays null if its template cannot be loaded. The tests assert it before they
        // call Turn, which uses it without a check.
        if (view) alert = engine::Instantiate(*view)->GetComponent<AlertView>();
        engine::Entity* managerEntity = battle.world->CreateEntity("TankRotationManager");
        managerEntity->AddComponent<TankRotationManager>();
        // The manager must have started and be listening before the next line raises the event, or
        // the tank would get no detector.
        Steps(1);
        BaseCampObject::onStartLocalPlayer().Invoke(*tank);
        // Leaves a step for the detector to be added and started before it is looked up.
        Steps(1);
        detector = tank->GetComponent<TankRotationDetector>();
    }
    // Turns the hull by degrees per physics step; the number of warnings shown.
    int Turn(float degreesPerStep, int steps) {
        int shown = 0;
        for (int i = 0; i < steps; ++i) {
            heading += degreesPerStep;
            tank->transform().SetRotation(Quaternion::Euler(0, heading, 0));
            Steps(1);
            if (alert->alertText->text() == TankRotationDetector::kSpinWarning) {
                ++shown;
                // Clearing the text after counting it makes a warning count once, even though the
                // window would go on showing it.
                alert->alertText->SetText("");
            }
        }
        return shown;
    }
};

// The first step gives the sense and is not counted. The next 35 add 35 × 30 = 1050°, and one more
// reaches 1080°, three full turns, in 36 counted steps and so within the forty.
TEST(TankRotationDetector, ThreeTurnsTheSameWayWithinFortyStepsWarnOnceAndStartOver) {
    SpinScene scene;
    ASSERT_NE(scene.alert, nullptr);
    ASSERT_NE(scene.detector, nullptr);
    EXPECT_EQ(scene.Turn(30, 1), 0);   // the first turning step sets the sense
    EXPECT_EQ(scene.Turn(30, 35), 0);  // 1050°
    EXPECT_EQ(scene.Turn(30, 1), 1);   // 1080°
    EXPECT_EQ(scene.alert->alertText->alignment(), engine::TextAnchor::MiddleCenter);
    // The sense is still known after a warning, so no step is lost this time: 35 steps stay silent
    // and the 36th warns.
    EXPECT_EQ(scene.Turn(30, 35), 0);  // counting from nothing again
    EXPECT_EQ(scene.Turn(30, 1), 1);
}

TEST(TankRotationDetector, TurningBackOrTurningSlowlyNeverWarns) {
    struct Case {
        const char* name;
        float degrees;
        int steps;
    };
    // each leg alone is short of 1080° within 40 steps
    const std::vector<std::vector<Case>> runs = {
        {{"clockwise", 30, 30}, {"back", -30, 30}, {"clockwise again", 30, 30}},
        {{"slowly", 20, 120}},  // 800° in any 40 steps
    };
    for (const auto& run : runs) {
        SpinScene scene;
        ASSERT_NE(scene.alert, nullptr);
        for (const Case& leg : run) {
            SCOPED_TRACE(leg.name);
            EXPECT_EQ(scene.Turn(leg.degrees, leg.steps), 0);
        }
    }
}

// Eighty steps at 30° would be enough for two warnings on a tank that can drive. With a speed of
// zero the same turning is left out of the count.
TEST(TankRotationDetector, ATankThatCannotMoveIsNotCounted) {
    SpinScene scene;
    ASSERT_NE(scene.alert, nullptr);
    scene.tank->SetSpeed(0);
    EXPECT_EQ(scene.Turn(30, 80), 0);
}

TEST(TankRotationManager, GivesTheLocalPlayersTankOneDetector) {
    SpinScene scene;
    // The scene has already announced this tank once, so a second announcement must find the
    // detector there and not add another.
    BaseCampObject::onStartLocalPlayer().Invoke(*scene.tank);  // a second start
    scene.Steps(1);
    EXPECT_EQ(scene.tank->GetComponents<TankRotationDetector>().size(), 1u);
}

}  // namespace
}  // namespace game
