// The T4's drone reflector: where the server puts the mirror for a target,
// the 28 bytes it broadcasts for the holder's 12, the skill's steps on every
// peer (gun off, drone out, tank faster, beams at the mirror, drone home),
// no skill on the Moon, beams that strike the target but spare the T4, and
// across a host and a remote client the same command in the same step, with
// a second swipe before the echo dropped.
#include <gtest/gtest.h>

#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/bodies/BattleSceneType.h"
#include "netcode/codec/NetworkWriter.h"
#include "roster/t4/T4Drone.h"
#include "roster/t4/T4Tank.h"
#include "roster/t4/T4Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::PointBytes;
using testing::RosterBattle;

// With the target d away and h higher, and the mirror u above the tank, equal slopes give out = d
// * u / (2u - h). In these rows u is 8 m above the higher of the two.
TEST(T4DronePlace, TheMirrorStandsWhereEqualAnglesOfRiseAndFallMeet) {
    struct Case {
        const char* what;
        Vector3 target;  // the tank stands at (10, 1, 20)
        float out;       // metres from the tank, along +x
        float up;        // metres above the tank
    };
    // Worked through: 10 * 8 / 16 = 5 on level ground, 10 * 8 / 20 = 4 for the lower target, and
    // 10 * 10 / 18 = 5.56 for the higher one. In the second row the rise is 8 over 4 and the fall
    // 12 over 6, both a slope of 2.
    const Case cases[] = {
        {"10 m away on level ground", {20, 1, 20}, 5, 8},
        {"10 m away and 4 m below", {20, -3, 20}, 4, 8},
        {"10 m away and 2 m above", {20, 3, 20}, 10.0f / 1.8f, 10},
    };
    const Vector3 p(10, 1, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto place = T4Tank::DronePlaceFor(p, c.target, {0, 0, 1});
        ASSERT_TRUE(place);
        EXPECT_NEAR(place->position.x, p.x + c.out, 1e-4);
        EXPECT_NEAR(place->position.y, p.y + c.up, 1e-4);
        EXPECT_NEAR(place->position.z, p.z, 1e-4);
        // The target lies along +x, and a turn of 90 degrees about y takes +z to +x.
        EXPECT_NEAR(place->heading.y, 90, 1e-3) << "faces the target";
    }
    // A target that is not a number yields an empty result instead of a place full of NaN, which
    // gives the server a way to refuse the command.
    EXPECT_FALSE(T4Tank::DronePlaceFor(p, {NAN, 0, 0}, {0, 0, 1}));
}

class T4DroneReflectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the tank spawns, because the scene type decides whether the T4 has its skill
        // at all, as the Moon test shows.
        CurrentBattleSceneType(*battle.world) = BattleSceneType::Normal;
        tank = dynamic_cast<T4Tank*>(battle.SpawnTank(TankType::T4));
        ASSERT_NE(tank, nullptr);
        turret = tank->t4Turret();
        ASSERT_NE(turret, nullptr);
        drone = turret->drone.get();
        ASSERT_NE(drone, nullptr);
    }

    RosterBattle battle;
    T4Tank* tank = nullptr;
    T4Turret* turret = nullptr;
    T4Drone* drone = nullptr;
};

// The target is 10 m ahead on level ground, so the mirror goes halfway, to z 5, and 8 m up. The
// comparison is by bytes, so a heading of -0.0 would fail although it equals 0 as a number.
TEST_F(T4DroneReflectorTest, TheServerRewritesTheTargetToTheDronesPlaceHeadingAndBeamTime) {
    const int32_t f = NetFrame::TurretDelayedFrame();
    tank->SerCreateFirstSkillCmd(PointBytes({0, 0, 10}), f);
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    EXPECT_EQ(tank->waitFirstSkillFrame, f) << "the frame is kept";
    EXPECT_EQ(tank->firstCmdBytes, std::vector<uint8_t>({
                                       0x00, 0x00, 0x00, 0x00,  // drone x 0
                                       0x00, 0x00, 0x00, 0x41,  //       y 8
                                       0x00, 0x00, 0xA0, 0x40,  //       z 5
                                       0x00, 0x00, 0x00, 0x00,  // heading x 0
                                       0x00, 0x00, 0x00, 0x00,  //         y 0
                                       0x00, 0x00, 0x00, 0x00,  //         z 0
                                       0x00, 0x00, 0x80, 0x40,  // beam time 4 s
                                   }));
}

TEST_F(T4DroneReflectorTest, ANonFinitePointRunsOnNoPeer) {
    // The other coordinates are good, so the NaN in x is the sole reason for a refusal.
    tank->SerCreateFirstSkillCmd(PointBytes({NAN, 0, 10}), NetFrame::CurrentFrame());
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    // A command that had been accepted would have left Idle within these frames.
    battle.Frames(3);
    EXPECT_EQ(turret->state, T4DroneState::Idle);
}

// Hands the bytes straight to the step that runs on a peer, past the server's rewrite, because a
// peer has to check what it receives by itself.
TEST_F(T4DroneReflectorTest, ABroadcastWithABeamTimeOutOfRangeIsDropped) {
    // NaN is false in every ordered comparison, so a range check that just looks for too small or
    // too large would let it through.
    for (float beamTime : {NAN, -1.0f, 1e9f}) {
        SCOPED_TRACE(beamTime);
        netcode::NetworkWriter w;
        w.WriteVector3({0, 8, 5});
        w.WriteVector3({0, 0, 0});
        w.WriteFloat(beamTime);
        tank->ExcuteFirstSkillCommand(w.ToArray());
        battle.Frames(1);
        EXPECT_EQ(turret->state, T4DroneState::Idle);
        // Starting the skill turns the gun off, so the check must come first: a command dropped
        // halfway would leave the tank unable to fire.
        EXPECT_TRUE(turret->fireCD.Enable());
    }
}

// Checks fall at about 0.4, 2.5, 2.8 and 6.8 s. After that the waits depend on the drone's own
// animation length, so they are computed from it.
TEST_F(T4DroneReflectorTest, TheSkillRunsItsStepsWithTheGunOffUntilTheLauncherCloses) {
    tank->SerCreateFirstSkillCmd(PointBytes({0, 0, 10}), NetFrame::CurrentFrame());
    battle.Frames(1);
    EXPECT_EQ(turret->state, T4DroneState::AniState1);
    EXPECT_FALSE(turret->fireCD.Enable());
    EXPECT_FALSE(drone->Away());
    battle.Seconds(0.4);
    EXPECT_EQ(turret->state, T4DroneState::AniState2);
    EXPECT_TRUE(drone->Away());
    // The tank is faster from the moment the drone leaves until it is back in its mount, not just
    // while the beams are on.
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.3f);
    EXPECT_FALSE(drone->boxCollider->enabled()) << "no mirror while flying";
    battle.Seconds(2.1);
    EXPECT_EQ(turret->state, T4DroneState::ReflectState);
    EXPECT_TRUE(drone->boxCollider->enabled());
    EXPECT_NEAR((drone->transform().position() - Vector3(0, 8, 5)).magnitude(), 0, 1e-3);
    // The beams are checked 0.3 s after the mirror stands and not at the same moment.
    battle.Seconds(0.3);
    EXPECT_TRUE(turret->laser->Open());
    EXPECT_TRUE(turret->laser2->Open());
    // The beam time the server wrote is 4 s, so by now the beams are over and the drone is on its
    // way home.
    battle.Seconds(4.0);
    EXPECT_EQ(turret->state, T4DroneState::DroneFlyBack);
    EXPECT_FALSE(drone->boxCollider->enabled());
    EXPECT_FALSE(turret->fireCD.Enable());
    battle.Seconds(drone->aniCtrl.Length() + T4Drone::T2 + 0.1);
    EXPECT_EQ(turret->state, T4DroneState::AniBack);
    EXPECT_FALSE(drone->Away()) << "back in its mount";
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.0f);
    // Even with the drone seated the turret still has AniBack to finish. The gun comes back on
    // reaching Idle, the last step.
    battle.Seconds(0.6);
    EXPECT_EQ(turret->state, T4DroneState::Idle);
    EXPECT_TRUE(turret->fireCD.Enable());
}

TEST_F(T4DroneReflectorTest, TheBeamsStrikeTheTargetButSpareTheT4) {
    // The target stands 1 m beyond the aimed point, and its health is read before the skill so
    // that the loss can be measured.
    NetTankBody* target = battle.SpawnTank(TankType::E2, {0, 0, 11});
    ASSERT_NE(target, nullptr);
    const int32_t targetHealth = target->CurrentHealth();
    const int32_t ownHealth = tank->CurrentHealth();
    tank->SerCreateFirstSkillCmd(PointBytes({0, 0, 10}), NetFrame::CurrentFrame());
    // Past the 6.8 s at which the drone is already flying back, so the whole beam time is
    // included.
    battle.Seconds(7.0);
    EXPECT_LT(target->CurrentHealth(), targetHealth) << "the reflected beams came down on the target";
    EXPECT_EQ(tank->CurrentHealth(), ownHealth);
}

TEST_F(T4DroneReflectorTest, ATankThatDiesWithItsDroneAwayDestroysTheDrone) {
    tank->SerCreateFirstSkillCmd(PointBytes({0, 0, 10}), NetFrame::CurrentFrame());
    // At 1 s the drone is out but the mirror does not stand yet, so this is a death during the
    // flight.
    battle.Seconds(1.0);
    ASSERT_TRUE(drone->Away());
    engine::Handle<engine::Entity> d(&drone->entity());
    turret->OnDead();
    battle.Frames(1);
    // From here on the drone pointer dangles; the last check therefore reads the turret, which
    // survives.
    EXPECT_FALSE(d);
    EXPECT_EQ(turret->state, T4DroneState::Idle);
}

TEST(T4DroneReflector, OnTheMoonTheSkillCanNeverBeActivated) {
    RosterBattle battle;
    CurrentBattleSceneType(*battle.world) = BattleSceneType::Moon;
    // The camera and ground are there, so the refusal below cannot come from a swipe that found no
    // point.
    testing::MakeLookDownScene();
    auto* tank = dynamic_cast<T4Tank*>(battle.SpawnTank(TankType::T4));
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->firstSkillCD.Enable());
    tank->ActivateFirstSkill({100, 100});
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
}

class T4TwoPeer : public testing::OneSkillTankPeers {
protected:
    void SetUp() override {
        // Must come first: the base class sets up the two worlds that the next lines dereference.
        OneSkillTankPeers::SetUp();
        // The scene type is kept per world, so setting it on one peer would leave the other
        // without it.
        CurrentBattleSceneType(*host.world) = BattleSceneType::Normal;
        CurrentBattleSceneType(*client.world) = BattleSceneType::Normal;
    }
};

TEST_F(T4TwoPeer, TheServersRewriteRunsOnBothPeersAndASecondSwipeBeforeTheEchoIsDropped) {
    auto tank = SpawnClientTank<T4Tank>(TankType::T4);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(0, 0, 10)));
        // Since the cooldown still reads finished, it cannot be what stops the second swipe; the
        // command already on its way has to do that.
        EXPECT_TRUE(tank.client->firstSkillCD.FinishedCD()) << "the local cooldown waits for the echo";
        // Aimed elsewhere on purpose: from the same tank it would put the mirror at x 3, z 0, so
        // the place below tells which swipe won.
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(6, 0, 0)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    // Gives a second command, had one been sent, time to arrive and overwrite the bytes before
    // they are read.
    Settle();
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 28u);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    const Vector3 P = testing::Vector3At(tank.host->firstCmdBytes, 0);
    EXPECT_NEAR(P.z, 5, 1e-3) << "the first swipe's place";
    EXPECT_NEAR(P.y, 8, 1e-3);

    T4Turret* turrets[] = {tank.host->t4Turret(), tank.client->t4Turret()};
    while (FrameOf(host) < stamp) Step();
    EXPECT_EQ(turrets[0]->state, T4DroneState::Idle);
    EXPECT_EQ(turrets[1]->state, T4DroneState::Idle);
    Step();
    EXPECT_EQ(turrets[0]->state, T4DroneState::AniState1);
    EXPECT_EQ(turrets[1]->state, T4DroneState::AniState1);
    // A little past the 2.5 s at which the mirror stands in the single-server test.
    Seconds(2.6);
    for (T4Turret* t : turrets) {
        EXPECT_EQ(t->state, T4DroneState::ReflectState);
        // Both drones are measured against the place from the host's bytes, so a peer that worked
        // out its own place would show up.
        EXPECT_NEAR((t->drone->transform().position() - P).magnitude(), 0, 1e-3);
    }
    // Some 10.6 s after the start one run is over; a second one queued behind it would still be
    // under way.
    Seconds(8.0);
    EXPECT_EQ(turrets[0]->state, T4DroneState::Idle) << "the second swipe never ran";
    EXPECT_EQ(turrets[1]->state, T4DroneState::Idle);
}

}  // namespace
}  // namespace game
