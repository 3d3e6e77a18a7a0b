// The plain tanks' turrets on their shipped templates in a stand-alone
// battle: the twin gun's delayed second shell, the fast shell, the
// artillery's speed limits, the missile launcher's tilt lock, the twin
// missiles and the stop they cost, the three-shell fan and the rail gun's
// charge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "roster/e101/E101Turret.h"
#include "roster/e3/E3Turret.h"
#include "roster/e7/E7Turret.h"
#include "roster/e8/E8Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Spawns a tank, fires its turret through RequestFireAt and reads what the battle recorded in
// requests; the tilt test alone fires nothing and asks the cooldown instead. Spawn has to come
// first, because Ahead and the tests work on the tank it stores. Time passes only when a test
// calls Seconds or Frames, so delayed shells show up in requests only after such a call. A request
// holds raw command bytes, to be read as ShellCommand for the guns and as MissileCommand for the
// E3 and E7.
class PlainTurret : public ::testing::Test {
protected:
    // Returns null when the tank or its turret is missing, so callers assert before they use
    // Ahead, which dereferences both unchecked. A later call replaces the stored tank but does not
    // destroy the former one.
    BaseTurret* Spawn(TankType t) {
        tank = battle.SpawnTank(t);
        return tank && tank->turret ? tank->turret.get() : nullptr;
    }
    // A point ahead of the tank at the turret's height.
    Vector3 Ahead(float z) const { return tank->turret->transform().position() + Vector3(0, 0, z); }
    // Ends the fire cooldown at once with the magazine full.
    static void Reload(BaseTurret& turret) {
        // Only the fire cooldown is touched. The rail gun's charge is a separate timer, so a
        // reload does not fill it.
        turret.fireCD.shotNumber = turret.fireCD.maxShotsNumber;
        turret.fireCD.FinishCDImmediately();
    }
    // The field can hold a velocity or a target, so its length is a speed only for shells that
    // carry a velocity.
    static float Speed(const RosterBattle::Request& r) {
        return r.Command<ShellCommand>().velocityOrTargetPos.magnitude();
    }

    RosterBattle battle;
    NetTankBody* tank = nullptr;
};

TEST_F(PlainTurret, ATwinGunShotSendsTheSecondShellFromTheSecondBarrelTwentyFramesLater) {
    BaseTurret* turret = Spawn(TankType::E2);
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(turret->RequestFireAt(Ahead(20)));
    ASSERT_EQ(battle.requests.size(), 1u);
    // The second shell is due at 0.4 s; the checks at 0.3 s and 0.5 s stand on either side of it.
    battle.Seconds(0.3);
    EXPECT_EQ(battle.requests.size(), 1u) << "not before its time";
    battle.Seconds(0.2);
    ASSERT_EQ(battle.requests.size(), 2u);
    const ShellCommand first = battle.requests[0].Command<ShellCommand>();
    const ShellCommand second = battle.requests[1].Command<ShellCommand>();
    // Counted from the frame in which the first request was recorded, not from the stamp inside
    // the first command.
    EXPECT_EQ(second.frame - battle.requests[0].frame, 20) << "0.4 s of 0.02 s steps after the accepted shot";
    EXPECT_GE(second.frame, first.frame);
    EXPECT_LT(first.origin.x, 0.0f) << "the main barrel stands left";
    EXPECT_GT(second.origin.x, 0.0f) << "the second barrel stands right";
    EXPECT_NEAR(Speed(battle.requests[1]), 12.0f, 1e-3f);
}

TEST_F(PlainTurret, OnlyTheE6FiresTheFastShell) {
    struct Case {
        TankType type;
        float speed;
    };
    const Case cases[] = {{TankType::E1, 12}, {TankType::E2, 12},  {TankType::E6, 20},
                          {TankType::E9, 12}, {TankType::E10, 12}, {TankType::E100, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        // Without this, requests[0] would stay the first tank's shell and the later cases would
        // measure that one.
        battle.requests.clear();
        BaseTurret* turret = Spawn(c.type);
        ASSERT_NE(turret, nullptr);
        ASSERT_TRUE(turret->RequestFireAt(Ahead(20)));
        ASSERT_FALSE(battle.requests.empty());
        EXPECT_NEAR(Speed(battle.requests[0]), c.speed, 1e-3f);
        // The next tank spawns at the same default place, so the old one is removed and a step run
        // first.
        engine::Object::Destroy(&tank->entity());
        battle.Frames(1);
    }
}

TEST_F(PlainTurret, AnE100ShotFiresItsThreeBarrelsInTurn) {
    BaseTurret* turret = Spawn(TankType::E100);
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(turret->RequestFireAt(Ahead(20)));
    battle.Seconds(1);
    ASSERT_EQ(battle.requests.size(), 3u);
    const ShellCommand cmds[] = {battle.requests[0].Command<ShellCommand>(), battle.requests[1].Command<ShellCommand>(),
                                 battle.requests[2].Command<ShellCommand>()};
    // The other barrels follow 10 and 20 frames after this one, which is 0.2 s and 0.4 s, well
    // inside the second waited above.
    const int32_t accepted = battle.requests[0].frame;
    EXPECT_EQ(cmds[1].frame - accepted, 10);
    EXPECT_EQ(cmds[2].frame - accepted, 20);
    EXPECT_LT(cmds[0].origin.x, cmds[1].origin.x);
    EXPECT_LT(cmds[1].origin.x, cmds[2].origin.x);
    EXPECT_EQ(battle.requests[0].type, turret->ShellType());
}

TEST_F(PlainTurret, TheArtillerysLaunchSpeedStaysWithinItsLimits) {
    struct Case {
        const char* what;
        Vector3 target;  // from the turret
        // Equal limits pin the speed to one value; a range only keeps it between the two.
        float min;
        float max;
    };
    // A shell launched at 45 degrees stays below the line where height equals distance, so a point
    // 40 m up and 3 m away is out of reach. On level ground the speed needed is the root of
    // gravity times distance: with 9.81 that is about 63 m/s for 400 m, far over the limit of 18,
    // and about 11 m/s for 12 m. The 17.9 shows that the last case is not merely capped.
    const Case cases[] = {
        {"above the 45-degree line: no speed reaches it", {0, 40, 3}, 0.1f, 0.1f},
        {"far beyond reach: the top speed", {0, 0, 400}, 18, 18},
        {"within reach", {0, 0, 12}, 1, 17.9f},
    };
    BaseTurret* turret = Spawn(TankType::E5);
    ASSERT_NE(turret, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battle.requests.clear();
        // The cases share one turret and no time passes between them, so the cooldown of the
        // previous shot has to be ended by hand.
        Reload(*turret);
        ASSERT_TRUE(turret->RequestFireAt(turret->transform().position() + c.target));
        ASSERT_EQ(battle.requests.size(), 1u);
        const float v = Speed(battle.requests[0]);
        EXPECT_GE(v, c.min - 1e-4f);
        EXPECT_LE(v, c.max + 1e-4f);
    }
}

TEST_F(PlainTurret, TheMissileLauncherCannotFireWhileTheTankIsTilted) {
    struct Case {
        float upDot;
        bool canFire;
    };
    // The values are cosines of the tilt: 0.91 is about 24.5 degrees, 0.899 about 26 and 0.5
    // exactly 60. The limit is thus held between 0.899 and 0.91. Nothing is fired here, so a
    // refusal cannot come from an earlier shot.
    const Case cases[] = {{1.0f, true}, {0.91f, true}, {0.899f, false}, {0.5f, false}};
    BaseTurret* turret = Spawn(TankType::E3);
    ASSERT_NE(turret, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upDot);
        // A pitch about x by the arc cosine leaves the tank's up vector with a vertical part of
        // exactly upDot.
        tank->transform().SetRotation(engine::Quaternion::Euler(std::acos(c.upDot) * engine::Mathf::Rad2Deg, 0, 0));
        battle.Frames(1);
        EXPECT_EQ(turret->fireCD.Enable(), c.canFire);
        EXPECT_EQ(turret->CanFireAndFinishedCD(), c.canFire);
    }
}

TEST_F(PlainTurret, TheLaunchersMissileFliesToThePointItsEffectStored) {
    auto* turret = dynamic_cast<E3Turret*>(Spawn(TankType::E3));
    ASSERT_NE(turret, nullptr);
    // Three metres to the side, so that a missile sent straight ahead would miss the expected
    // point.
    const Vector3 target = Ahead(15) + Vector3(3, 0, 0);
    ASSERT_TRUE(turret->RequestFireAt(target));
    battle.Seconds(0.1);
    ASSERT_EQ(battle.requests.size(), 1u);
    const MissileCommand cmd = battle.requests[0].Command<MissileCommand>();
    EXPECT_LT(Vector3::Distance(cmd.targetPos, turret->cacheTargetPos), 1e-4f);
    EXPECT_LT(Vector3::Distance(cmd.targetPos, target), 1e-3f);
    // Compared as a whole vector with a unit vector, so this fixes the launch speed at 1 as well
    // as the direction.
    EXPECT_LT(Vector3::Distance(cmd.velocity, -turret->transform().forward()), 1e-4f) << "the turret's back";
    EXPECT_EQ(battle.requests[0].type, turret->ShellType());
}

TEST_F(PlainTurret, TwinMissilesLeaveHalfASecondApartWithOneStampAndStopTheTankForASecond) {
    auto* turret = dynamic_cast<E7Turret*>(Spawn(TankType::E7));
    ASSERT_NE(turret, nullptr);
    // Five seconds outlast the 1.1 s this test runs, so the last request is refused whatever
    // cooldown the template has.
    turret->fireCD.SetTotalCDTime(5);
    ASSERT_TRUE(turret->RequestFireAt(Ahead(20)));
    EXPECT_FALSE(tank->canMove);
    ASSERT_EQ(battle.requests.size(), 1u);
    battle.Seconds(0.4);
    EXPECT_EQ(battle.requests.size(), 1u);
    battle.Seconds(0.2);
    ASSERT_EQ(battle.requests.size(), 2u);
    const MissileCommand first = battle.requests[0].Command<MissileCommand>();
    const MissileCommand second = battle.requests[1].Command<MissileCommand>();
    // The second missile is asked for about 25 frames later, yet it carries the stamp of the
    // first.
    EXPECT_EQ(first.frame, second.frame);
    // The tolerance is one 0.02 s step and a little rounding.
    EXPECT_NEAR(battle.requests[1].time - battle.requests[0].time, 0.5, 0.021);
    EXPECT_NEAR(first.velocity.z, 3.0f, 1e-4f) << "launched along the hull";
    EXPECT_GT(Vector3::Distance(first.origin, second.origin), 0.1f) << "from the two tubes";
    // At 0.6 s the tank is still held and at 1.1 s it is free. The second of rest therefore counts
    // from the first missile; counted from the other one it would last until 1.5 s.
    EXPECT_FALSE(tank->canMove);
    battle.Seconds(0.5);
    EXPECT_TRUE(tank->canMove);

    // A request the cooldown refuses costs no stop.
    EXPECT_FALSE(turret->RequestFireAt(Ahead(20)));
    // This would fail if the stop were applied before the cooldown had accepted the shot.
    EXPECT_TRUE(tank->canMove);
}

TEST_F(PlainTurret, TheBurstFansLeftStraightAndRightAtTenMetres) {
    auto* turret = dynamic_cast<E8Turret*>(Spawn(TankType::E8));
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(turret->RequestFireAt(Ahead(30)));
    battle.Seconds(1);
    ASSERT_EQ(battle.requests.size(), 3u);
    const float expected[] = {-0.1f, 0.0f, 0.1f};  // metres sideways per metre ahead
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vector3 v = battle.requests[i].Command<ShellCommand>().velocityOrTargetPos;
        EXPECT_NEAR(v.x / v.z, expected[i], 1e-3f);
        // The sideways part is not added on top: a slope of 0.1 at speed 12 gives about 1.19
        // sideways and 11.94 ahead.
        EXPECT_NEAR(v.magnitude(), 12.0f, 1e-3f);
    }
    EXPECT_NEAR(battle.requests[1].time - battle.requests[0].time, 0.4, 0.021);
    EXPECT_NEAR(battle.requests[2].time - battle.requests[0].time, 0.8, 0.021);
    // The turret's pose and the shell's path differ: the third shell left with a slope of 0.1,
    // while the pose has 0.2.
    const Vector3 pose = turret->LockDir();
    EXPECT_NEAR(pose.x / pose.z, 0.2f, 1e-3f) << "the third effect points 2 m right at 10 m";
}

TEST_F(PlainTurret, TheRailGunsChargeSetsSpeedDamageArmourPiercingAndRecoil) {
    struct Case {
        const char* what;
        double chargeSeconds;  // after the fire cooldown ran out; negative: full
        float speed;
        int32_t damage;
        int32_t ap;
        float recoil;  // metres back
    };
    // With a base damage of 100 the shot does 50, 75 and 100. Recoil grows evenly too, but speed
    // does not: halfway between 12 and 22 would be 17, not 16. Armour piercing is 0 at half charge
    // and 3 at full.
    const Case cases[] = {
        {"right after a shot", 0, 12, 50, 0, 0.12f},
        // Just past half: the timer sums its frame times in floats.
        {"half charged", 1.01, 16, 75, 0, 0.36f},
        {"full", -1, 22, 100, 3, 0.6f},
    };
    auto* turret = dynamic_cast<E101Turret*>(Spawn(TankType::E101));
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(turret->tpos);
    // The waits in the table assume a two-second charge, so a template with another time stops the
    // test here.
    ASSERT_NEAR(turret->railgunChargingCD.totalCDTime, 2.0f, 1e-6f);
    turret->shellDamage.damage = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A shot to begin from, then the charge of the case.
        Reload(*turret);
        ASSERT_TRUE(turret->RequestFireAt(Ahead(20)));
        EXPECT_EQ(turret->Charge(), 0.0f) << "a shot empties the charge";
        // The opening shot started the fire cooldown again. It is ended here so that the wait
        // below is spent on charging.
        Reload(*turret);
        battle.Seconds(c.chargeSeconds < 0 ? 3.0 : c.chargeSeconds);
        // Drops the opening shot, which leaves the measured one as requests[0].
        battle.requests.clear();

        ASSERT_TRUE(turret->RequestFireAt(Ahead(20)));
        ASSERT_EQ(battle.requests.size(), 1u);
        EXPECT_NEAR(Speed(battle.requests[0]), c.speed, 0.1f);
        EXPECT_EQ(battle.requests[0].damage.damage, c.damage);
        EXPECT_EQ(battle.requests[0].damage.ap, c.ap);
        battle.Frames(2);  // the effect's frame
        EXPECT_NEAR(turret->tpos->from.z - turret->tpos->to.z, c.recoil, 0.005f);
    }
}

}  // namespace
}  // namespace game
