#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "combat/life/Damage.h"
#include "combat/physics/AccelateForce.h"
#include "combat/physics/Damper.h"
#include "combat/physics/PositionInterpolation.h"
#include "combat/physics/ResetAbleObject.h"
#include "combat/physics/RollOverController.h"
#include "combat/physics/SceneRigidObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace game {
namespace {

using engine::Vector3;
using testing::StandAloneBattle;
using testing::TestLifeObject;

constexpr float kNear = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- spring points

// A hull point turned and raised, so the limits must be read in its own axes.
struct DamperScene {
    engine::World world;
    engine::WorldScope scope{world};
    engine::Transform* target = nullptr;
    DamperScene() {
        target = &engine::Entity::Create("Corner")->transform();
        target->SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(10, 30, 0));
    }
};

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
        d.SetProperty(60, 0.5f, 5, 0.25f);
        d.position = scene.target->TransformPoint(c.flungTo);
        d.Update(1.0f / 60);
        ExpectNear(scene.target->InverseTransformPoint(d.position), c.expected);
    }
}

TEST(Damper, AFrameLongerThanATenthOfASecondIntegratesAsOne) {
    DamperScene scene;
    scene.target->SetRotation(engine::Quaternion::identity);
    auto pointBelow = [&] {
        Damper d(false, scene.target);
        d.limit = {10, 10, 10};  // keep the clamp out of the way
        d.position = scene.target->position() - Vector3(0, 1, 0);
        return d;
    };
    Damper slow = pointBelow(), tenth = pointBelow();
    slow.Update(0.5f);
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
    ExpectNear(d.currentVel, scene.target->up() * 2);

    const Vector3 kicked = d.currentVel;
    d.position = {5, 5, 5};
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
    body->SetVelocity({10, 0, 0});  // 0.2 m per physics step
    auto* smooth = engine::Entity::Create("Model", &hull->transform())->AddComponent<PositionInterpolation>();
    int placements = 0;
    const engine::Subscription counted = smooth->onInterpolationUpdated.Subscribe([&] { ++placements; });
    world.AdvanceFrames(10, 1.0 / 60);
    for (int frame = 0; frame < 40; ++frame) {
        world.AdvanceFrames(1, 1.0 / 60);  // physics steps fall on some frames only
        SCOPED_TRACE(frame);
        const float lag = hull->transform().position().x - smooth->transform().position().x;
        EXPECT_GE(lag, -1e-4f);
        EXPECT_LE(lag, 0.2f + 1e-4f);
    }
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
        const float before = body->velocity().y;
        world.AdvanceFrames(10, 0.02);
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

    template <typename Prop>
    Prop* Place() {
        engine::Physics::SetGravity(Vector3::zero);
        engine::Entity* e = battle.world->CreateEntity("Crate");
        e->transform().SetPositionAndRotation(start, startRotation);
        e->AddComponent<engine::BoxCollider>();
        body = e->AddComponent<engine::Rigidbody>();
        Prop* prop = e->AddComponent<Prop>();
        Steps(1);
        return prop;
    }
    void Steps(int n) { battle.world->AdvanceFrames(n, 0.02); }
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
            scene.Steps(30);
            ExpectNear(scene.body->transform().position(), scene.start);
        }
    }
}

TEST(SceneRigidObject, ADisabledObjectLeavesTheListAndIsNotPushed) {
    PropScene scene;
    auto* prop = scene.Place<SceneRigidObject>();
    prop->SetEnabled(false);
    EXPECT_TRUE(SceneRigidObject::AllObjects().empty());
    scene.Blast();
    ExpectNear(scene.body->velocity(), Vector3::zero);
}

template <typename Prop>
void ExpectResetPutsThePropBackAtRest() {
    PropScene scene;
    Prop* prop = scene.Place<Prop>();
    scene.body->WakeUp();
    scene.body->SetVelocity({3, 1, 0});
    scene.body->SetAngularVelocity({0, 2, 0});
    scene.Steps(20);
    ASSERT_GT((scene.body->transform().position() - scene.start).magnitude(), 0.5f);

    prop->ResetSelf();
    EXPECT_TRUE(scene.body->IsSleeping());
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
        crusher->transform().SetPosition({0, 0, -2});
        crusher->AddComponent<engine::BoxCollider>();
        crusher->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        engine::Entity* part = battle.world->CreateEntity("Roller", &crusher->transform());
        part->transform().SetLocalPosition({0, 0, 1.5f});
        if (upsideDown) part->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 180));
        part->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        roller = part->AddComponent<RollOverController>();
        roller->rollOverDamage.damage = 400;
        roller->rollOverDamage.isRealDamage = true;

        victim = battle.Spawn(0, {0, 0, 0});
        victim->entity().AddComponent<engine::BoxCollider>();
        victim->entity().AddComponent<engine::Rigidbody>();  // dynamic: kinematic pairs raise no trigger events
        hits = victim->onHealthChanged.Subscribe([this](float, int32_t change, int32_t) {
            if (change < 0) hitTimes.push_back(engine::Time::time());
        });
    }
};

TEST(RollOverController, HitsATouchingObjectAtOnceThenEveryHalfSecond) {
    CrushScene scene(false);
    scene.battle.world->AdvanceSeconds(1.2, 0.02);
    ASSERT_EQ(scene.hitTimes.size(), 3u);
    EXPECT_LE(scene.hitTimes[0], 0.06f);  // within the first steps of touching
    for (size_t i = 1; i < scene.hitTimes.size(); ++i) {
        EXPECT_GE(scene.hitTimes[i] - scene.hitTimes[i - 1], 0.5f - 1e-4f);
        EXPECT_LE(scene.hitTimes[i] - scene.hitTimes[i - 1], 0.52f + 1e-4f);
    }
    EXPECT_EQ(scene.victim->CurrentHealth(), 3000 - 3 * 200);  // half the damage per hit
    EXPECT_EQ(scene.victim->cacheDamageSource.get(), &scene.roller->transform().parent()->entity());
}

TEST(RollOverController, AnUpsideDownPartHurtsNobody) {
    CrushScene scene(true);
    scene.battle.world->AdvanceSeconds(1.2, 0.02);
    EXPECT_TRUE(scene.hitTimes.empty());
    EXPECT_EQ(scene.victim->CurrentHealth(), 3000);
}

}  // namespace
}  // namespace game
