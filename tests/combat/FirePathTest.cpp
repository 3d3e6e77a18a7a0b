// The fire path on a stand-alone server: the holder's request, the server's
// acceptance with its cooldown margin and the fire lock, reverse fire, the
// turret effect and projectile requests of the default shell, and the
// pending effect that runs at its frame.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "TurretTestSupport.h"
#include "combat/life/BuffActions.h"
#include "engine/core/World.h"
#include "framework/tools/BaseCDBuffer.h"
#include "combat/fx/BaseFX.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using engine::Vector3;
using testing::MakeTurretTank;
using testing::RecordingTurret;
using testing::SpawnRecorder;
using testing::TestTurretTank;
using testing::TurretOf;

constexpr float kEps = 1e-4f;

// Compares component by component, so each axis may be off by eps on its own.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class FirePath : public ::testing::Test {
protected:
    // Order matters: the clock is spawned first because shots are stamped with its frame, then the
    // tank. A failed assertion here skips the test body, so tests may use `turret` unchecked.
    void SetUp() override {
        engine::Entity* clock = testing::MakeTurretTestClock();
        battle.server().Spawn(*clock);
        // Standing away from the origin makes world and hull-relative targets differ by (3, 0, 4),
        // so code that mixes them up fails.
        tank = Spawned(MakeTurretTank({3, 0, 4}));
        turret = TurretOf(tank);
        ASSERT_NE(turret, nullptr);
    }
    TestTurretTank* Spawned(TestTurretTank* t) {
        battle.server().Spawn(t->entity());
        // A frame of zero length lets the new tank start without a physics step, so the frame
        // clock stays where it was.
        battle.world->Tick(0);
        return t;
    }
    // One physics step per frame.
    void Steps(int n) { battle.world->AdvanceFrames(n, 0.02); }

    testing::StandAloneBattle battle;
    SpawnRecorder spawns;
    TestTurretTank* tank = nullptr;
    RecordingTurret* turret = nullptr;
};

// The margin is strict: 0.149 s left is accepted, exactly 0.15 s is refused. A running cooldown, a
// locked one and a fire limit are tried separately, so each refusal has one cause.
TEST_F(FirePath, TheServerAcceptsAShotUntilFifteenHundredthsOfASecondBeforeItsCooldownEnds) {
    struct Case {
        const char* what;
        float cdLeft;  // 0: finished
        bool cdLocked;
        bool fireLimited;
        bool accepted;
    };
    const Case cases[] = {
        {"cooldown over", 0, false, false, true},
        {"0.149 s left", 0.149f, false, false, true},
        {"0.15 s left", 0.15f, false, false, false},
        {"cooldown locked", 0, true, false, false},
        // The holder would not ask while locked; a modified one might.
        {"fire-limited", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tank for each row keeps a lock or fire limit from leaking into the next one.
        TestTurretTank* t = Spawned(MakeTurretTank());
        RecordingTurret* gun = TurretOf(t);
        if (c.cdLeft > 0) {
            // The total is set to the time that should be left. No time passes before the shot, so
            // the remainder is still the full total when the server checks it.
            gun->fireCD.SetTotalCDTime(c.cdLeft);
            gun->fireCD.StartCoolDown();
        }
        if (c.cdLocked) gun->fireCD.AddBuffer(std::make_shared<NegativeCDBuffer>());
        if (c.fireLimited) t->InteranlAddFireLimitBuff(5);
        std::vector<Vector3> fired;
        // Declared after `fired`, so it is destroyed before the vector its callback writes to.
        const auto sub = t->onFireAt.Subscribe([&](Vector3 p) { fired.push_back(p); });
        spawns.requests.clear();

        t->SerFireAt({0, 1, 10}, std::nullopt);
        // The event, the projectile request and the pending effect stand or fall together: one of
        // each for an accepted shot, none for a refused one.
        EXPECT_EQ(fired.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(spawns.requests.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(gun->waitToExcuteCommand, c.accepted);
        // The server's own cooldown runs again.
        if (c.accepted) {
            // The "cooldown over" row is the telling one, since its cooldown was finished before
            // the shot and can be running only if the shot started it.
            EXPECT_FALSE(gun->fireCD.FinishedCD());
        }
    }
}

TEST_F(FirePath, ReverseFireMirrorsTheTargetThroughTheTankAtTheSameHeight) {
    struct Case {
        const char* what;
        Vector3 aimed;  // relative to the tank
        Vector3 fired;
    };
    const Case cases[] = {
        {"ten metres ahead", {0, 1, 10}, {0, 1, -10}},
        {"to the side and above", {6, 3, 0}, {-6, 3, 0}},
    };
    // Applied once, ahead of the loop; both shots are mirrored, so firing doesn't use it up.
    BuffActions::ReverseFire(*tank);
    const Vector3 at = tank->transform().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's shot started the cooldown, and without this the next one would be
        // refused.
        turret->fireCD.FinishCDImmediately();
        std::vector<Vector3> reported;
        const auto sub = tank->onFireAt.Subscribe([&](Vector3 p) { reported.push_back(p); });
        tank->SerFireAt(at + c.aimed, std::nullopt);
        ASSERT_EQ(reported.size(), 1u);
        // The event carries a world position, the command one relative to the tank. In the first
        // row, with the tank at (3, 0, 4), the aim (3, 1, 14) is reported as (3, 1, -6) and stored
        // as (0, 1, -10).
        ExpectNear(reported[0], at + c.fired);
        ExpectNear(turret->turretCmd.targetPos, c.fired);
    }
}

TEST_F(FirePath, TheDefaultShellSendsTheEffectAndTheProjectileStampedWithTheDelayedFrame) {
    // Moves the clock off zero, so a stamp left at its default can't pass for the right one.
    Steps(3);
    // Read before the shot with no step in between, so it is the same frame the server stamps
    // with.
    const int32_t stamp = NetFrame::TurretDelayedFrame();
    ASSERT_EQ(stamp, NetFrame::CurrentFrame() + 1);
    const Vector3 target = tank->transform().position() + Vector3(0, 1.5f, 10);
    tank->SerFireAt(target, std::nullopt);

    ASSERT_TRUE(turret->waitToExcuteCommand);
    EXPECT_EQ(turret->turretCmd.frame, stamp);
    ExpectNear(turret->turretCmd.targetPos, {0, 1.5f, 10});  // relative to the hull

    ASSERT_EQ(spawns.requests.size(), 1u);
    const SpawnRecorder::Request& r = spawns.requests[0];
    EXPECT_EQ(r.type, ExplosionObjectType::SS);
    EXPECT_EQ(r.owner, nullptr);  // a tank of the server itself
    EXPECT_EQ(r.source, &tank->entity());
    EXPECT_EQ(r.damage.damage, turret->shellDamage.damage);
    EXPECT_EQ(r.cmd.frame, stamp);
    const engine::Transform& muzzle = *turret->shellOriginRoot;
    // For this shell the field holds a velocity: 12 m/s along the muzzle. The muzzle is read after
    // the shot, when the gun has already turned.
    ExpectNear(r.cmd.velocityOrTargetPos, muzzle.forward() * 12.0f);
    // The shell starts 0.4 m in front of the muzzle. The tank stands still, so no lead is added.
    ExpectNear(r.cmd.origin, muzzle.position() + muzzle.forward() * 0.4f);
    // The gun was laid on the target before the shell left.
    ExpectNear(muzzle.forward(), (target - turret->gunRoot->position()).normalized());
}

TEST_F(FirePath, AMovingHullLeadsTheAimByItsTravelOverTheDelaysLessWhenTheTurretFacesBack) {
    // 5 m/s and 0.02 s steps: 0.2 m over the two-frame replay delay, 0.1 m
    // for the turret's frame, the latter scaled by the sine between hull and
    // turret when the turret faces backwards.
    struct Case {
        const char* what;
        Vector3 aimed;  // relative to the hull
        bool moving;
        float lead;  // along the hull's forward (+z)
    };
    // The 45-degree row works out as 0.2 + 0.1 * sin 45° = 0.2707, so its target's z goes from -10
    // to -10.2707. Square to the side the sine is 1 and the full 0.3 stays; straight back it is 0
    // and 0.2 is left.
    const Case cases[] = {
        {"standing", {0, 1, 10}, false, 0},
        {"driving, aimed ahead", {0, 1, 10}, true, 0.3f},
        {"driving, aimed square to the side", {10, 1, 0}, true, 0.3f},
        {"driving, aimed 45 degrees off the rear", {10, 1, -10}, true, 0.2f + 0.1f * 0.70710678f},
        {"driving, aimed straight back", {0, 1, -10}, true, 0.2f},
    };
    // The base speed holds for the standing row too, where the lead is still 0: being in motion
    // decides, not the speed alone.
    tank->BuffSpeed().SetBaseV(5);
    // One reading serves all rows, because no step runs in the loop and the hull stays put even
    // while flagged as moving.
    const Vector3 at = tank->transform().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turret->fireCD.FinishCDImmediately();
        tank->IsMoving = c.moving;
        spawns.requests.clear();
        tank->SerFireAt(at + c.aimed, std::nullopt);
        // The lead is subtracted because the hull will be that much closer when the shot is
        // replayed: a target 10 m ahead becomes 9.7 m.
        ExpectNear(turret->turretCmd.targetPos, c.aimed - Vector3(0, 0, c.lead));
        ASSERT_EQ(spawns.requests.size(), 1u);
        // The shell starts as far ahead as the hull will have gone.
        const engine::Transform& muzzle = *turret->shellOriginRoot;
        const Vector3 expectedOrigin = muzzle.position() + muzzle.forward() * 0.4f;
        EXPECT_NEAR(spawns.requests[0].cmd.origin.z - expectedOrigin.z, c.lead, 2e-3f);
    }
}

TEST_F(FirePath, ThePendingEffectRunsAtItsFrameAndHoldsTheGunThere) {
    engine::Entity* fx = engine::Entity::Create("FireFX", &turret->shellOriginRoot->entity().transform());
    turret->baseFX = fx->AddComponent<BaseFX>();
    // Starts inactive, so finding it active at the end shows that the effect switched it on.
    fx->SetActive(false);
    const Vector3 target = tank->transform().position() + Vector3(5, 0, 5);
    // This target lies to the right and the newer command's to the left, so the sign of the
    // turret's final x tells which command ran.
    tank->SerFireAt(target, std::nullopt);
    const int32_t stamp = turret->turretCmd.frame;

    // A newer command replaces the pending one.
    turret->S2C_SetTurretCmd(TurretCommand(stamp + 2, {-5, 0, 5}), std::nullopt);
    // This step reaches the replaced command's frame; had it survived, it would have run here.
    Steps(1);
    EXPECT_TRUE(turret->ranAtFrames.empty());
    Steps(3);
    // The clock goes one frame past the stamp, so the single entry also shows that the command
    // doesn't run again.
    EXPECT_EQ(turret->ranAtFrames, std::vector<int32_t>{stamp + 2});
    EXPECT_FALSE(turret->waitToExcuteCommand);
    EXPECT_TRUE(fx->activeSelf());
    ExpectNear(turret->LockDir(), turret->gunRoot->forward());
    // The newer target (-5, 0, 5) gives x = -0.71 once normalised; the replaced one would give
    // +0.71.
    EXPECT_LT(turret->transform().forward().x, -0.5f);  // turned to the newer target
}

TEST_F(FirePath, TheHoldersRequestIsRefusedLocallyWhileItCannotFire) {
    struct Case {
        const char* what;
        bool cooling;
        bool fireLimited;
        bool expected;
    };
    const Case cases[] = {
        {"ready", false, false, true},
        {"cooling down", true, false, false},
        {"fire-limited", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestTurretTank* t = Spawned(MakeTurretTank());
        RecordingTurret* gun = TurretOf(t);
        if (c.cooling) gun->fireCD.StartCoolDown();
        if (c.fireLimited) t->InteranlAddFireLimitBuff(5);
        spawns.requests.clear();
        // The answer is the local check's verdict, and a refusal must also leave no projectile
        // request behind.
        EXPECT_EQ(gun->RequestFireAt({0, 0, 10}), c.expected);
        // On the server the request is the acceptance itself.
        EXPECT_EQ(spawns.requests.size(), c.expected ? 1u : 0u);
    }
    // A turret on no tank has no way to the network.
    auto* loose = engine::Entity::Create("Loose")->AddComponent<BaseTurret>();
    EXPECT_FALSE(loose->RequestFireAt({0, 0, 10}));
}

TEST_F(FirePath, TheAIsLockAndTurnOrdersSteerTheTurret) {
    // Placed 10 m straight behind the tank at (3, 0, 4), so a turret that follows the lock has to
    // face -z.
    TestTurretTank* enemy = Spawned(MakeTurretTank({3, 0, -6}, 2));
    turret->SerLockTarget(enemy);
    EXPECT_EQ(turret->lockLO.get(), enemy);
    battle.Frames(1);
    EXPECT_LT(turret->transform().forward().z, -0.9f);

    // Releasing the target first leaves the turn order below as the one thing steering the turret.
    turret->SerLockTarget(nullptr);
    EXPECT_FALSE(turret->lockLO);
    turret->SerRotateTowards({1, 0, 0});
    ExpectNear(turret->LockDir(), {1, 0, 0});
    // No frame runs after the order, so the turn has to be done within the call itself.
    ExpectNear(turret->transform().forward(), {1, 0, 0});
}

// Doesn't use the fixture, whose battle brings a running server. Both calls must log their warning
// and return before touching the turret or requesting a projectile.
TEST(FirePathWithoutServer, ServerOnlyStepsWarnAndDoNothing) {
    engine::World world;
    engine::WorldScope scope(world);
    SpawnRecorder spawns;
    TestTurretTank* tank = MakeTurretTank();
    world.Tick(0);
    const testsupport::LogCapture log;
    tank->SerFireAt({0, 0, 10}, std::nullopt);
    tank->S2C_SendTurretFXCommand(TurretCommand(1, {}), std::nullopt);
    EXPECT_TRUE(log.Contains(
        "[Server] function 'void NetTurretLayer::SerFireAt(Vector3,byte[])' called when server was not active"));
    EXPECT_TRUE(log.Contains(
        "[Server] function 'void NetTurretLayer::S2C_SendTurretFXCommand(TurretCommand,byte[])' called when server was not active"));
    EXPECT_TRUE(spawns.requests.empty());
    EXPECT_FALSE(TurretOf(tank)->waitToExcuteCommand);
}

}  // namespace
}  // namespace game
