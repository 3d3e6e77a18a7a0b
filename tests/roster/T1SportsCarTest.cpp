// The T1's sports-car toggle: the gun is off from the fold's first frame to
// the unfold's last, the speed changes only when an animation has played,
// and across a host and a remote client the one-byte command runs in the
// same step on both with the same effect.
#include <gtest/gtest.h>

#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "roster/t1/T1Tank.h"
#include "roster/t1/T1Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// The tank holds its turret by a more general type, so the T1's own members need this cast. It
// gives null for any other turret, and the tank keeps ownership.
T1Turret* TurretOf(T1Tank* t) { return dynamic_cast<T1Turret*>(t->turret.get()); }

TEST(T1SportsCar, TheGunIsOffFromFoldToUnfoldAndTheSpeedFollowsTheAnimations) {
    RosterBattle battle;
    auto* tank = dynamic_cast<T1Tank*>(battle.SpawnTank(TankType::T1));
    ASSERT_NE(tank, nullptr);
    T1Turret* turret = TurretOf(tank);
    ASSERT_NE(turret, nullptr);
    const float fold = turret->aniController.Length();
    // The waits below stop 0.1 s before and after the animation's end, which needs an animation
    // clearly longer than that margin.
    ASSERT_GT(fold, 0.2f) << "the template ships a fold animation";

    tank->ActivateFirstSkill({0, 0});
    // The state flips at the request, while the command is still waiting; the gun and the speed
    // follow later.
    EXPECT_TRUE(tank->tranState);
    const int32_t stamp = tank->waitFirstSkillFrame;
    while (tank->waitToExcuteFirstSkillCmd) battle.Frames(1);
    // A command stamped for frame N runs on N + 1.
    EXPECT_EQ(NetFrame::CurrentFrame(), stamp + 1);
    EXPECT_FALSE(turret->fireCD.Enable()) << "off from the fold's first frame";
    EXPECT_FALSE(turret->RequestFireAt(tank->transform().position() + Vector3(0, 0, 10)));
    EXPECT_FALSE(turret->lockTurretDirFlag);
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.0f) << "folding at the normal speed";
    // Counted from the step the command ran: this wait ends 0.1 s before the fold does, the next
    // one 0.1 s after.
    battle.Seconds(fold - 0.1);
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.0f);
    battle.Seconds(0.2);
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.667f) << "a car once the fold has played";

    // The cooldown from the first toggle could otherwise refuse the second.
    tank->firstSkillCD.FinishCDImmediately();
    tank->ActivateFirstSkill({0, 0});
    EXPECT_FALSE(tank->tranState);
    while (tank->waitToExcuteFirstSkillCmd) battle.Frames(1);
    // The unfold is timed with the fold's length, so the same pair of waits brackets its end.
    battle.Seconds(fold - 0.1);
    EXPECT_FALSE(turret->fireCD.Enable()) << "still off while unfolding";
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.667f) << "still fast while unfolding";
    battle.Seconds(0.2);
    // The gun, the direction lock and the normal speed all come back together at the unfold's end,
    // unlike the fold, where the gun goes first and the speed changes last.
    EXPECT_TRUE(turret->fireCD.Enable());
    EXPECT_TRUE(turret->lockTurretDirFlag);
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.0f);
    EXPECT_TRUE(turret->RequestFireAt(tank->transform().position() + Vector3(0, 0, 10)));
}

TEST(T1SportsCar, AQuickToggleBackStillRunsTheFoldsLateSpeedStep) {
    RosterBattle battle;
    auto* tank = dynamic_cast<T1Tank*>(battle.SpawnTank(TankType::T1));
    ASSERT_NE(tank, nullptr);
    T1Turret* turret = TurretOf(tank);
    const float fold = turret->aniController.Length();
    // Called on the turret directly, past the command and its cooldown, so that the way back can
    // begin in mid-fold.
    turret->TransformToSportsCar(true);
    battle.Seconds(fold / 2);
    turret->TransformToSportsCar(false);
    // With a fold of 1 s this is t = 1.05: the fold's step, due at 1.0, has made the tank fast
    // although it is already unfolding. The unfold's step is due at 1.5, so at t = 1.55 the speed
    // is normal again and the last toggle wins.
    battle.Seconds(fold / 2 + 0.05);
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.667f) << "the fold's delayed step ran";
    battle.Seconds(fold / 2);
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.0f);
    EXPECT_TRUE(turret->fireCD.Enable());
}

TEST(T1SportsCar, AKnockedOffTurretGivesBackItsGunButNotTheSpeed) {
    RosterBattle battle;
    auto* tank = dynamic_cast<T1Tank*>(battle.SpawnTank(TankType::T1));
    ASSERT_NE(tank, nullptr);
    T1Turret* turret = TurretOf(tank);
    turret->TransformToSportsCar(true);
    // Lets the fold finish, so the car's speed is already set when the turret comes off.
    battle.Seconds(turret->aniController.Length() + 0.1);
    turret->OnRemoveFromTankBody();
    EXPECT_TRUE(turret->fireCD.Enable());
    EXPECT_TRUE(turret->lockTurretDirFlag);
    // The speed is kept on the tank and the turret's removal leaves it as it was.
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.667f);
}

TEST(T1SportsCar, TheShowcasePlaysOnceUntilItsTimeIsUp) {
    RosterBattle battle;
    auto* tank = dynamic_cast<T1Tank*>(battle.SpawnTank(TankType::T1));
    ASSERT_NE(tank, nullptr);
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    EXPECT_FALSE(TurretOf(tank)->fireCD.Enable());
    // 4.9 s and 5.1 s bracket a showcase of 5 s. The gun is back before that, so the flag and the
    // gun end at different times.
    battle.Seconds(4.9);
    EXPECT_TRUE(tank->showingTransform);
    EXPECT_TRUE(TurretOf(tank)->fireCD.Enable()) << "unfolded after the fold and 2 s";
    battle.Seconds(0.2);
    EXPECT_FALSE(tank->showingTransform);
}

// Gives the T1's two-peer tests their own suite name over the shared fixture.
class T1TwoPeer : public testing::OneSkillTankPeers {};

TEST_F(T1TwoPeer, AClientsToggleRunsOnBothPeersInTheSameStepWithTheSameEffect) {
    auto tank = SpawnClientTank<T1Tank>(TankType::T1);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    // Index 0 is the host, 1 the client. Lists rather than single values, so that a gun switched
    // off twice would show as a second entry.
    std::vector<int32_t> offAt[2];
    const auto hostSub = TurretOf(tank.host)->fireCD.onEnableStateChange.Subscribe([&](bool on) {
        if (!on) offAt[0].push_back(FrameOf(host));
    });
    const auto clientSub = TurretOf(tank.client)->fireCD.onEnableStateChange.Subscribe([&](bool on) {
        if (!on) offAt[1].push_back(FrameOf(client));
    });
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateFirstSkill({0, 0});
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    EXPECT_EQ(tank.host->firstCmdBytes, std::vector<uint8_t>({0x01}));  // true: into the car
    EXPECT_EQ(tank.client->firstCmdBytes, std::vector<uint8_t>({0x01}));
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);

    const float fold = TurretOf(tank.host)->aniController.Length();
    // First the steps left until the stamp, then the fold. The extra 0.2 s covers the one step
    // between stamp and execution and leaves room for the speed change at the fold's end.
    Seconds(fold + 0.2 + (stamp - FrameOf(host)) * kPeerStep);
    // One switch-off per peer, both on the step after the stamp.
    EXPECT_EQ(offAt[0], std::vector<int32_t>({stamp + 1}));
    EXPECT_EQ(offAt[1], std::vector<int32_t>({stamp + 1}));
    EXPECT_EQ(tank.host->SpeedMultiCtrl, 1.667f);
    EXPECT_EQ(tank.client->SpeedMultiCtrl, 1.667f);
}

}  // namespace
}  // namespace game
