// A dead tank on every peer: it stops, shows its death effect when killed by
// damage, waits for it, sinks and goes; the stand-alone reviver's mark
// decides whether it is destroyed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LifeTestSupport.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/life/DeadController.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/Config.h"
#include "match/game/EnemyTankReviveController.h"
#include "support/ScopedValue.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"

namespace game {
namespace {

using testing::StandAloneBattle;

// The classes add nothing to their bases, so stopping on death, which the tests check, is entirely
// the work of the shared code.
class DeathTestTank : public BaseTankBody {};
class DeathTestTankController : public BaseTankController {};
class DeathTestTurretController : public BaseTurretController {};

// Sets the global effects switch for one scope, so a case with effects off does not affect the
// next one.
struct ScopedFX : testsupport::ScopedValue<bool> {
    explicit ScopedFX(bool on) : ScopedValue(Config::instance().activateFX, on) {}
};

// A tank with a turret, their inputs and a death controller.
struct DyingTank {
    // The turret and its input sit on a child entity, so stopping the tank has to reach below its
    // own entity. The death controller is added last, when everything it has to stop is already
    // there.
    explicit DyingTank(StandAloneBattle& battle) {
        tank = battle.Spawn<DeathTestTank>();
        rb = tank->entity().AddComponent<engine::Rigidbody>();
        tankInput = tank->entity().AddComponent<DeathTestTankController>();
        engine::Entity* t = engine::Entity::Create("Turret", &tank->transform());
        turret = t->AddComponent<BaseTurret>();
        turretInput = t->AddComponent<DeathTestTurretController>();
        dead = tank->entity().AddComponent<DeadController>();
        entity = &tank->entity();
    }
    // Valid only while the entity exists; a test that lets the tank be destroyed must check the
    // handle first.
    float Y() const { return entity->transform().position().y; }

    DeathTestTank* tank = nullptr;
    engine::Rigidbody* rb = nullptr;
    DeathTestTankController* tankInput = nullptr;
    BaseTurret* turret = nullptr;
    DeathTestTurretController* turretInput = nullptr;
    DeadController* dead = nullptr;
    // A handle turns false when the entity is destroyed, which is how the tests detect it. The raw
    // pointers above give no such sign and must not be used after that.
    engine::Handle<engine::Entity> entity;
};

class DeathTest : public ::testing::Test {
protected:
    // Members are initialized before this body runs, so the battle's world and the template are
    // ready when the pool is made. The pool has to exist before a tank dies with effects on.
    DeathTest() {
        engine::Entity* pools = engine::Entity::Create("FXPool");
        pools->AddComponent<FXPoolController>()->AddPool("DeadFX", deadFXTemplate, 1);
    }
    // Advances in frame-sized steps rather than one big one, so waiting and sinking run as they do
    // in play.
    void Seconds(double s) { battle.world->AdvanceSeconds(s, testing::kFrame); }

    StandAloneBattle battle;
    engine::EntityTemplate deadFXTemplate{
        "DeadFX", nlohmann::json::parse(R"({"name": "DeadFX", "components": [{"type": "PooledFX"}]})"), ""};
};

TEST_F(DeathTest, ADeadTankStopsEverythingThatDrivesIt) {
    DyingTank t(battle);
    Seconds(0.1);
    t.tank->SendDeadEvent(DeadType::DamageDead);
    // Checked straight after the event, with no frame in between: the tank must not get one more
    // update in which it drives or fires.
    EXPECT_FALSE(t.tank->enabled());
    EXPECT_FALSE(t.turret->enabled());
    EXPECT_FALSE(t.tankInput->enabled());
    EXPECT_FALSE(t.turretInput->enabled());
}

// Turning effects off hides the effect but does not shorten the wait of 4 seconds, so tanks sink
// at the same time on peers with different settings.
TEST_F(DeathTest, DamageWaitsForTheDeathEffectWhetherShownOrNotWhileDrowningSinksAtOnce) {
    struct Case {
        const char* what;
        DeadType type;
        bool effectsOn;
        bool fxShown;
        double sinksAfter;  // seconds
    };
    const Case cases[] = {
        {"killed, effects on", DeadType::DamageDead, true, true, 4.0},
        {"killed, effects off", DeadType::DamageDead, false, false, 4.0},
        {"drowned", DeadType::DrownDead, true, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedFX fx(c.effectsOn);
        DyingTank t(battle);
        Seconds(0.1);
        // A moving tank, so that the zero velocity checked at the end is the work of the sinking.
        t.rb->SetVelocity(engine::Vector3(0, 0, 3));
        t.tank->SendDeadEvent(c.type);
        // The handle is tested first because it stays empty when no effect was shown.
        EXPECT_EQ(static_cast<bool>(t.dead->deadFX) && t.dead->deadFX->InUse(), c.fxShown);
        if (c.sinksAfter > 0) {
            // Looks at 3.9 and at 4.1 seconds, which pins the start of sinking to within a tenth
            // of a second of 4.0. For a drowned tank the block is skipped, and sinking must have
            // begun within the event itself.
            Seconds(c.sinksAfter - 0.1);
            EXPECT_FALSE(t.dead->startDeadSink);
            EXPECT_TRUE(t.rb->useGravity());
            Seconds(0.2);
        }
        EXPECT_TRUE(t.dead->startDeadSink);
        EXPECT_FALSE(t.rb->useGravity());
        EXPECT_FALSE(t.rb->detectCollisions());
        EXPECT_EQ(t.rb->velocity(), engine::Vector3(0, 0, 0));
    }
}

TEST_F(DeathTest, ASinkingTankGoesDownOneUnitASecondAndIsDestroyedOnlyWhenMarked) {
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "kept for a revive");
        DyingTank t(battle);
        // Set before the death, since the mark is what decides the outcome once the sinking ends.
        t.dead->MarkAsDestroyOnDead = marked;
        Seconds(0.1);
        t.tank->SendDeadEvent(DeadType::DrownDead);
        const float y0 = t.Y();
        Seconds(1.15);
        EXPECT_TRUE(t.entity->activeSelf());
        EXPECT_NEAR(y0 - t.Y(), 1.15f, 0.02f);
        Seconds(0.1);
        // An assertion, not an expectation, because the lines below read the entity and may do so
        // only if it still exists.
        ASSERT_EQ(static_cast<bool>(t.entity), !marked);
        if (!marked) {
            EXPECT_FALSE(t.entity->activeSelf());
            EXPECT_NEAR(y0 - t.Y(), 1.2f, 0.02f);
        }
    }
}

// The reviver tells the two apart by the local camp object, so that has to be set before the tanks
// die. Both die the same way, which leaves it as the difference between them.
TEST_F(DeathTest, TheStandAloneReviverMarksDeadEnemiesButNotThePlayersTank) {
    engine::Entity::Create("Reviver")->AddComponent<EnemyTankReviveController>();
    DyingTank player(battle), enemy(battle);
    BaseCampObject::SetLocalCampObject(player.tank);
    Seconds(0.1);
    player.tank->SendDeadEvent(DeadType::DamageDead);
    enemy.tank->SendDeadEvent(DeadType::DamageDead);
    // The local camp object is global state and must not go on pointing at this test's tank.
    // Clearing it before the checks is fine because the marks are set during the death events.
    BaseCampObject::SetLocalCampObject(nullptr);
    EXPECT_FALSE(player.dead->MarkAsDestroyOnDead);
    EXPECT_TRUE(enemy.dead->MarkAsDestroyOnDead);
    // Longer than the wait of 4 seconds and the sinking of about 1.2 together, so both tanks have
    // reached their end.
    Seconds(5.5);
    EXPECT_TRUE(player.entity) << "kept for its revive";
    EXPECT_FALSE(enemy.entity);
}

}  // namespace
}  // namespace game
