// The puppet tank across a host and a remote client: both skills' commands
// carry the same 12 bytes and turret-delayed stamp on both peers and run in
// the same step; the server's capture reaches the client's controller; a
// captured player's tank passes to the server 3 physics steps after the
// landing and back 3 steps after the fly-back starts; the missile launch
// holds only the holder still; and a missile flies the same path on both
// peers under the server's steering samples.
#include <gtest/gtest.h>

#include <vector>

#include "PuppetTankPeers.h"
#include "combat/life/Damage.h"
#include "combat/net/ShellCommand.h"
#include "roster/puppettank/PuppetMissile.h"
#include "roster/puppettank/PuppetTank.h"
#include "roster/puppettank/PuppetTankMissileController.h"
#include "roster/puppettank/PuppetTankPuppetController.h"

namespace game {
namespace {

using engine::Vector3;
using State = PuppetTankPuppetController::State;

// The tests count physics steps from the moment the host's controller changes state, so the
// fixture adds only a wait that stops at that exact step. The host is the reference side, and each
// test checks the client against it afterwards.
class PuppetTankTwoPeer : public testing::PuppetTankPeers {
protected:
    // Steps until the host's controller is in state s, at most n.
    bool HostUntil(PuppetTank* tank, State s, int n = 300) {
        // The state is read before each Step, so a state already reached costs no step, and
        // otherwise the loop stops right after the step that entered it. A state entered and left
        // within one step would be missed.
        for (int i = 0; i < n && tank->puppetCtrl->ctrlState() != s; ++i) Step();
        return tank->puppetCtrl->ctrlState() == s;
    }
};

TEST_F(PuppetTankTwoPeer, AClientsThrowRunsOnBothPeersInTheSameStepAndTheCaptureReachesTheClient) {
    auto puppet = SpawnClientTank<PuppetTank>(TankType::PuppetTank);
    ASSERT_NE(puppet.host, nullptr);
    ASSERT_NE(puppet.client, nullptr);
    auto enemy = SpawnServerTank<NetTankBody>(TankType::E2, {0, 0, 6});
    ASSERT_NE(enemy.client, nullptr);
    SetTeam(puppet, 1);
    SetTeam(enemy, 2);

    // The stamp is read just before the skill is activated, in the same block and with no step
    // between, so both work from the same clock value.
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        puppet.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(0, 0, 10)));
    });
    // Both flags must be up at the same moment, which means the command is inspected while it is
    // still pending on both peers and has not yet run.
    ASSERT_TRUE(
        Traffic([&] { return puppet.host->waitToExcuteFirstSkillCmd && puppet.client->waitToExcuteFirstSkillCmd; }));
    // Three little-endian floats: the unit vector to the point, here straight
    // ahead (the camera's ray leaves a trace of height in y).
    ASSERT_EQ(puppet.host->firstCmdBytes.size(), 12u);
    const Vector3 dir = testing::Vector3At(puppet.host->firstCmdBytes, 0);
    EXPECT_NEAR(dir.x, 0, 1e-4);
    EXPECT_NEAR(dir.y, 0, 1e-4);
    EXPECT_NEAR(dir.z, 1, 1e-4);
    EXPECT_EQ(puppet.client->firstCmdBytes, puppet.host->firstCmdBytes);
    EXPECT_EQ(puppet.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(puppet.client->waitFirstSkillFrame, stamp);

    // Zero means that peer has not yet left Idle. Each slot is filled once, with that peer's own
    // frame, so later state changes cannot overwrite it.
    int32_t outAt[2] = {0, 0};
    for (int i = 0; i < 10 && (!outAt[0] || !outAt[1]); ++i) {
        Step();
        if (!outAt[0] && puppet.host->puppetCtrl->ctrlState() != State::Idle) outAt[0] = FrameOf(host);
        if (!outAt[1] && puppet.client->puppetCtrl->ctrlState() != State::Idle) outAt[1] = FrameOf(client);
    }
    // With a stamp of 40, both peers must leave Idle at frame 41. A peer that never left it within
    // the ten steps keeps 0 and fails here.
    EXPECT_EQ(outAt[0], stamp + 1);
    EXPECT_EQ(outAt[1], stamp + 1);

    // Only the host is waited for. Settle and one more Step then give the client its chance to
    // follow before it is checked.
    ASSERT_TRUE(HostUntil(puppet.host, State::OnTarget));
    Settle();
    Step();
    EXPECT_EQ(puppet.client->puppetCtrl->ctrlState(), State::OnTarget) << "the capture came to the client";
    // Each peer has its own object for the same tank, so the client's target must be the client's
    // copy, not the host's.
    EXPECT_EQ(puppet.client->puppetCtrl->targetTank.get(), enemy.client);
    EXPECT_TRUE(enemy.host->forceIndieObject);
    EXPECT_TRUE(enemy.client->forceIndieObject);
}

TEST_F(PuppetTankTwoPeer, ACapturedPlayersTankPassesToTheServerThreeStepsAfterTheLandingAndBackAfterTheRelease) {
    auto puppet = SpawnServerTank<PuppetTank>(TankType::PuppetTank);
    ASSERT_NE(puppet.client, nullptr);
    auto enemy = SpawnClientTank<NetTankBody>(TankType::E2, {0, 0, 6});
    ASSERT_NE(enemy.client, nullptr);
    SetTeam(puppet, 1);
    SetTeam(enemy, 2);
    On(client, [&] { EXPECT_TRUE(enemy.client->IsHoldedObject()); });

    On(host, [&] { puppet.host->ActivateFirstSkill(ScreenPointOf(host, Vector3(0, 0, 10))); });
    ASSERT_TRUE(HostUntil(puppet.host, State::OnTarget));
    // HostUntil returned right after the landing step, so these are the first and second steps
    // after it, and the owner must still have control in both.
    for (int i = 1; i <= 2; ++i) {
        Step();
        EXPECT_FALSE(enemy.host->lostLocalControl) << "step " << i;
    }
    Step();
    EXPECT_TRUE(enemy.host->lostLocalControl) << "the third step after the landing";
    // The flag above was read on the host. The client has to hear of the change before its own
    // view of who holds the tank can be checked.
    Settle();
    On(client, [&] { EXPECT_FALSE(enemy.client->IsHoldedObject()) << "the owner has lost control"; });
    On(host, [&] { EXPECT_TRUE(enemy.host->IsHoldedObject()) << "the server drives it"; });

    // Nothing ends the control early here, so this wait lasts the whole control time and gets a
    // higher limit than the default 300 steps.
    ASSERT_TRUE(HostUntil(puppet.host, State::FlyBack, 400));
    // The release is counted like the capture: two steps into the fly-back the server still has
    // the tank, and the third gives it back.
    Step(2);
    EXPECT_TRUE(enemy.host->lostLocalControl);
    Step();
    EXPECT_FALSE(enemy.host->lostLocalControl) << "three steps after the fly-back started";
    Settle();
    On(client, [&] { EXPECT_TRUE(enemy.client->IsHoldedObject()) << "back with its owner"; });
}

TEST_F(PuppetTankTwoPeer, ARealEnemysHitEndsTheControlOnTheServerAtOnceAndOnTheClientWithTheFlyBackCall) {
    auto puppet = SpawnServerTank<PuppetTank>(TankType::PuppetTank);
    auto enemy = SpawnServerTank<NetTankBody>(TankType::E2, {0, 0, 6});
    ASSERT_NE(puppet.client, nullptr);
    ASSERT_NE(enemy.client, nullptr);
    SetTeam(puppet, 1);
    SetTeam(enemy, 2);
    On(host, [&] { puppet.host->ActivateFirstSkill(ScreenPointOf(host, Vector3(0, 0, 10))); });
    ASSERT_TRUE(HostUntil(puppet.host, State::OnTarget));
    Settle();
    Step();
    ASSERT_EQ(puppet.client->puppetCtrl->ctrlState(), State::OnTarget);

    // The hit names the puppet tank as its source and is marked as real damage. The host's state
    // is read with no step after it, so the change must happen inside ImplementDamage itself.
    On(host, [&] {
        Damage hit;
        hit.damage = 100;
        hit.isRealDamage = true;
        enemy.host->ImplementDamage(hit, &puppet.host->entity());
    });
    EXPECT_EQ(puppet.host->puppetCtrl->ctrlState(), State::FlyBack);
    // No Step is called between the hit and the client's check, so the client's change must come
    // from the traffic and not from its own control time running out.
    Settle();
    EXPECT_EQ(puppet.client->puppetCtrl->ctrlState(), State::FlyBack) << "long before its own 6 s";
    EXPECT_FALSE(enemy.client->forceIndieObject);
}

TEST_F(PuppetTankTwoPeer, AClientsMissileLaunchHoldsOnlyTheHolderStillAndOnlyTheServerAsksForMissiles) {
    auto puppet = SpawnClientTank<PuppetTank>(TankType::PuppetTank);
    ASSERT_NE(puppet.client, nullptr);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        puppet.client->ActivateSecondSkill(ScreenPointOf(client, Vector3(5, 0, 10)));
    });
    ASSERT_TRUE(
        Traffic([&] { return puppet.host->waitToExcuteSecondSkillCmd && puppet.client->waitToExcuteSecondSkillCmd; }));
    ASSERT_EQ(puppet.host->secondCmdBytes.size(), 12u);
    EXPECT_EQ(puppet.client->secondCmdBytes, puppet.host->secondCmdBytes);
    EXPECT_EQ(puppet.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(puppet.client->waitSecondSkillFrame, stamp);

    while (puppet.client->waitToExcuteSecondSkillCmd) Step();
    // The loop ends on the client's flag alone. The host's must be down by then, so the host ran
    // the command no later than the client.
    EXPECT_FALSE(puppet.host->waitToExcuteSecondSkillCmd) << "the same step";
    EXPECT_FALSE(puppet.client->canMove) << "the holder stands still";
    EXPECT_TRUE(puppet.host->canMove);
    // Exact equality is fair here, because both peers work from the same command bytes.
    EXPECT_EQ(puppet.client->missileCtrl->cacheTargetPos, puppet.host->missileCtrl->cacheTargetPos);
    // The holder is released by the end of the box animation. The extra 0.1 s carries the wait
    // past that end.
    Seconds(puppet.host->missileCtrl->missileBoxAnimation.Length() + 0.1);
    EXPECT_TRUE(puppet.client->canMove);
    // The one launch ran on both peers, yet exactly two requests are expected in all. A client
    // that asked as well would raise the count.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) EXPECT_EQ(r.type, ExplosionObjectType::PuppetMissile);
}

TEST_F(PuppetTankTwoPeer, AMissileFliesTheSamePathOnBothPeersUnderTheServersSteering) {
    auto puppet = SpawnServerTank<PuppetTank>(TankType::PuppetTank, {0, 0, -30});
    ASSERT_NE(puppet.client, nullptr);
    PuppetMissile* missile = nullptr;
    On(host, [&] {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(testing::kPuppetMissileAsset);
        ASSERT_NE(tmpl, nullptr);
        missile = engine::Instantiate(*tmpl)->GetComponent<PuppetMissile>();
        ASSERT_NE(missile, nullptr);
        // The command is stamped three frames ahead, so the missile is spawned before its launch
        // is due. The five steps further down pass that frame with two to spare.
        const MissileCommand cmd(NetFrame::CurrentFrame() + 3, {0, 2, 0}, {0, 0, 3}, {0, 2, 60});
        // The command and the damage source are set before Spawn, so the missile is complete when
        // the server announces it.
        missile->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), &puppet.host->entity());
        ASSERT_TRUE(host.server().Spawn(missile->entity()));
    });
    // A failed ASSERT inside the lambda leaves only the lambda, so the pointer is checked again
    // before the test goes on to use it.
    ASSERT_NE(missile, nullptr);
    PuppetMissile* copy = CopyOf(missile);
    ASSERT_NE(copy, nullptr);
    Step(5);
    ASSERT_TRUE(missile->ifLuanched);
    ASSERT_TRUE(copy->ifLuanched);

    for (int i = 0; i < 60; ++i) {
        // Steering is given before each Step, to one side for steps 0 to 29 and to the other for
        // 30 to 59. The reversal would show a copy that ignores the samples or applies them late.
        On(host, [&] { puppet.host->onMove.Invoke(i < 30 ? engine::Vector2(1, 0) : engine::Vector2(-1, 0), true); });
        Step();
        // The paths are compared after every step, not only at the end, so two paths that part and
        // meet again still fail, and the message names the first bad step.
        ASSERT_LT((missile->transform().position() - copy->transform().position()).magnitude(), 1e-3f) << "step " << i;
    }
    EXPECT_EQ(copy->puppetControlFrame, missile->puppetControlFrame);
    // Two missiles flying straight ahead would also agree with each other. The sideways offset
    // proves that the steering took effect and the comparison meant something.
    EXPECT_GT(std::abs(missile->transform().position().x), 0.05f) << "it was steered";
}

}  // namespace
}  // namespace game
