// The T1500: shots of two guided missiles half a second apart from a
// launcher that never turns; a skill refused while the tank leans but never
// for the AI, which fires it instead of the guns; the cap, the stop and the
// missile at their times; an explosion that halves the speed of hostile,
// non-invincible survivors for 16 s; and across a host and a remote client
// the same command at the same step, the missile asked for by the server
// alone.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/t1500/IceCreamMissile.h"
#include "roster/t1500/T1500Tank.h"
#include "roster/t1500/T1500Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Fixture with one T1500 alone in a battle under a look-down camera. Tests trigger the skill by
// screen point through Pixel and read launches back from battle.requests, where both the gun's
// missiles and the ice-cream missile arrive as commands. tank and turret are borrowed pointers;
// the turret belongs to the tank.
class T1500Test : public ::testing::Test {
protected:
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        tank = dynamic_cast<T1500Tank*>(battle.SpawnTank(TankType::T1500));
        ASSERT_NE(tank, nullptr);
        turret = tank->t1500Turret.get();
        ASSERT_NE(turret, nullptr);
    }
    engine::Vector2 Pixel(const Vector3& p) { return testing::ScreenPoint(*camera, p); }
    // Adds the comparison as 0 or 1, so requests of other types, such as the gun's two missiles,
    // leave the count alone.
    size_t IceCreamRequests() const {
        size_t n = 0;
        for (const auto& r : battle.requests) n += r.type == ExplosionObjectType::IceCreamMissile;
        return n;
    }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    T1500Tank* tank = nullptr;
    T1500Turret* turret = nullptr;
};

TEST_F(T1500Test, EachShotSendsTwoMissilesHalfASecondApartAndTheTurretNeverTurns) {
    EXPECT_EQ(turret->MyWeaponType(), WeaponType::GuidedMissileType);
    const engine::Quaternion before = turret->transform().rotation();
    // Read before the shot is asked for, because the launch frame below is counted from the frame
    // of acceptance.
    const int32_t accepted = NetFrame::CurrentFrame();
    ASSERT_TRUE(turret->RequestFireAt(Vector3(12, 0.5f, 3)));
    battle.Seconds(2.0);
    EXPECT_EQ(turret->transform().rotation(), before);
    ASSERT_EQ(battle.requests.size(), 2u);
    const auto first = battle.requests[0].Command<MissileCommand>();
    const auto second = battle.requests[1].Command<MissileCommand>();
    // Converts seconds to whole steps. Adding 0.5 before the cast rounds to the nearest step: a
    // quotient of 24.9999 gives 25, where plain truncation would give 24.
    const int32_t launcher = static_cast<int32_t>(turret->toiletTankAniCtrl.Length() / testing::kStep + 0.5);
    EXPECT_EQ(first.frame, accepted + launcher) << "the launcher's length after the shot";
    // A step is 0.02 s, so half a second is 25 frames.
    EXPECT_EQ(second.frame - first.frame, 25) << "0.5 s later";
    // The muzzles are read after the two seconds have passed, so these exact comparisons also need
    // the tank to have stood still meanwhile.
    EXPECT_EQ(first.origin, turret->missileOrigion1->position());
    EXPECT_EQ(second.origin, turret->missileOrigion2->position());
    EXPECT_EQ(first.targetPos, Vector3(12, 0.5f, 3));
}

TEST_F(T1500Test, ASkillIsRefusedWhileLeaningButNeverForTheAI) {
    tank->transform().SetRotation(engine::Quaternion::Euler(0, 0, 30));
    tank->ActivateFirstSkill(Pixel({0, 0, 10}));
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd) << "30 degrees of lean";
    // A refusal must leave the cooldown unspent as well as queue no command.
    EXPECT_TRUE(tank->firstSkillCD.FinishedCD());

    EXPECT_TRUE(tank->AIFinishCD());
    // The tank still has the 30 degree lean that refused the player's request above, so acceptance
    // here shows that the AI takes a path without that check.
    tank->AIRequestFireAt({4, 0, 9});
    EXPECT_TRUE(tank->waitToExcuteFirstSkillCmd) << "the AI's request is not checked for lean";
    // The cooldown starts with the request, while the command is still waiting for its frame.
    EXPECT_FALSE(tank->AIFinishCD());
    battle.Seconds(2.0);
    ASSERT_EQ(IceCreamRequests(), 1u);
    EXPECT_TRUE(turret->fireCD.FinishedCD()) << "the AI fires the skill, not the guns";
    // Exact, because the AI hands over a world point; the player's point goes through a pixel and
    // is compared with a tolerance in the next test.
    EXPECT_EQ(battle.requests[0].Command<MissileCommand>().targetPos, Vector3(4, 0, 9));
}

TEST_F(T1500Test, TheMissileLeavesOneCapLengthAfterTheFrameAndTheTankStandsUntilHalfASecondLater) {
    tank->ActivateFirstSkill(Pixel({0, 0, 10}));
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    ASSERT_EQ(tank->firstCmdBytes.size(), 12u);
    // Saved while the command is pending; the loop below ends once it has run.
    const int32_t stamp = tank->waitFirstSkillFrame;
    while (tank->waitToExcuteFirstSkillCmd) battle.Frames(1);
    // The loop stops on the step that ran the command, so this is the zero point for the cap's
    // length and for the stop.
    const double start = battle.world->time().time;
    EXPECT_FALSE(tank->canMove);
    const float cap = turret->toiletCapAniCtrl.Length();
    // With a cap of no length the timing check below would pass without showing any delay.
    ASSERT_GT(cap, 0.2f);
    // Lands between two events: the missile leaves at cap and the tank is released at cap + 0.5.
    battle.Seconds(cap + 0.1);
    ASSERT_EQ(IceCreamRequests(), 1u);
    const auto& r = battle.requests.back();
    // The tolerance is just over one 0.02 s step, since a launch can only fall on a step.
    EXPECT_NEAR(r.time - start, cap, 0.021);
    EXPECT_GT(r.Command<MissileCommand>().frame, stamp);
    EXPECT_NEAR(r.Command<MissileCommand>().targetPos.z, 10, 1e-3);
    EXPECT_FALSE(tank->canMove);
    // Now cap + 0.6 s after the command ran, 0.1 s past the release.
    battle.Seconds(0.5);
    EXPECT_TRUE(tank->canMove);
}

TEST_F(T1500Test, TheSkillDamageComesFromTheLevelAndIsRealDamage) {
    tank->SetSkill1Property(5);
    EXPECT_EQ(turret->iceCreamMissileDamage.damage, tank->GetSkill1Damage(5));
    EXPECT_TRUE(turret->iceCreamMissileDamage.isRealDamage);
}

// An ice-cream explosion at the origin among tanks of every kind.
TEST(IceCreamMissile, OnlyHostileNonInvincibleSurvivorsAreSlowedByHalfFor16Seconds) {
    RosterBattle battle;
    // Stands 30 from the blast, far outside its range of 8, so the shooter supplies the team
    // without being hit.
    NetTankBody* shooter = battle.SpawnTank(TankType::T1500, {0, 0, -30});
    ASSERT_NE(shooter, nullptr);
    shooter->SetTeamID(1);
    // One case per row: the inputs, the expected slowdown, and the tank that the loop below fills
    // in. The text names the row when a check fails.
    struct Victim {
        const char* what;
        int32_t team;
        bool invincible;
        bool dies;
        bool slowed;
        NetTankBody* tank = nullptr;
    };
    // The last three rows each differ from the hostile one in a single input (team, invincibility
    // or death), so a failing row points to the rule that broke.
    Victim victims[] = {
        {"hostile", 2, false, false, true},
        {"ally", 1, false, false, false},
        {"invincible", 2, true, false, false},
        {"killed", 2, false, true, false},
    };
    const Vector3 around[] = {{4, 0, 0}, {-4, 0, 0}, {0, 0, 4}, {0, 0, -4}};  // each in sight of the centre
    for (size_t i = 0; i < std::size(victims); ++i) {
        Victim& v = victims[i];
        v.tank = battle.SpawnTank(TankType::E2, around[i]);
        ASSERT_NE(v.tank, nullptr);
        v.tank->SetTeamID(v.team);
        if (v.invincible) v.tank->SerSetInvincible(true);
        // One point of health makes the blast's damage lethal for this row, while the others start
        // with their full health.
        if (v.dies) v.tank->SetCurrentHealth(1);
    }
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/IceCreamMissile");
    ASSERT_NE(tmpl, nullptr);
    auto* missile = engine::Instantiate(*tmpl)->GetComponent<IceCreamMissile>();
    ASSERT_NE(missile, nullptr);
    missile->Init();
    ASSERT_FALSE(missile->exploded);
    // Covers the four tanks at distance 4.
    missile->damage.range = 8;
    missile->transform().SetPosition({0, 0.5f, 0});
    // Set by hand because this missile comes straight from its template without a launch. The
    // source carries team 1, against which ally and hostile are told apart.
    missile->damageSource = &shooter->entity();
    battle.Frames(1);
    // Taken before the blast and used as the baseline for all four victims, which are the same
    // tank type.
    const float normal = victims[0].tank->BuffSpeed().EndV();
    missile->ApplyTriggerExplosion();
    EXPECT_TRUE(missile->exploded);
    for (const Victim& v : victims) {
        SCOPED_TRACE(v.what);
        EXPECT_FLOAT_EQ(v.tank->BuffSpeed().EndV(), v.slowed ? normal * 0.5f : normal);
    }
    EXPECT_LT(victims[0].tank->CurrentHealth(), 3000) << "the area damage applies as usual";
    // The two waits bracket the end of the effect: still halved at 15.9 s, back to normal at 16.1
    // s.
    battle.Seconds(15.9);
    EXPECT_FLOAT_EQ(victims[0].tank->BuffSpeed().EndV(), normal * 0.5f);
    battle.Seconds(0.2);
    EXPECT_FLOAT_EQ(victims[0].tank->BuffSpeed().EndV(), normal);
}

// Adds nothing to the shared two-peer fixture; it gives these tests a suite name of their own.
class T1500TwoPeer : public testing::OneSkillTankPeers {};

TEST_F(T1500TwoPeer, AClientsSkillStopsTheTankOnBothPeersAndOnlyTheServerAsksForTheMissile) {
    auto tank = SpawnClientTank<T1500Tank>(TankType::T1500);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    // The stamp is read in the same call as the activation, so no step can pass between the two
    // and the expected frame is exact.
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(2, 0, 9)));
    });
    // Both peers must hold the command at the same moment, which means it reached each of them
    // before its frame came.
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 12u);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    // The 12 bytes are three 4-byte floats, the target point, starting at offset 0.
    const Vector3 sent = testing::Vector3At(tank.host->firstCmdBytes, 0);
    EXPECT_NEAR(sent.x, 2, 1e-3);
    EXPECT_NEAR(sent.z, 9, 1e-3);

    while (FrameOf(host) < stamp) Step();
    // On the stamped frame itself nothing has happened yet; the command runs in the following
    // step, as the checks after Step show.
    EXPECT_TRUE(tank.host->canMove);
    EXPECT_TRUE(tank.client->canMove);
    Step();
    EXPECT_FALSE(tank.host->canMove);
    EXPECT_FALSE(tank.client->canMove);
    Seconds(tank.host->t1500Turret->toiletCapAniCtrl.Length() + 0.1);
    // Both peers have played the cap by now, so a client that also asked for a missile would make
    // this two.
    ASSERT_EQ(requests.size(), 1u) << "the host's request only";
    EXPECT_EQ(requests[0].type, ExplosionObjectType::IceCreamMissile);
    EXPECT_EQ(tank.client->cacheTargetPoint, tank.host->cacheTargetPoint);
    Seconds(0.5);
    EXPECT_TRUE(tank.host->canMove);
    EXPECT_TRUE(tank.client->canMove);
}

}  // namespace
}  // namespace game
