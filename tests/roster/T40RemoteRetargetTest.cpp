// The T40's remote control: the server adds the trigger frame, one
// remote-control animation after acceptance; orders reach the missiles
// through the scene's queue, the first of two at the later one's frame; a
// swipe at the sky sends nothing; and a host and a remote client deliver the
// same order at the same frame.
#include <gtest/gtest.h>

#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/projectiles/RCMissileTriggerManager.h"
#include "engine/core/Time.h"
#include "framework/core/TankBaseSceneController.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "netcode/codec/NetworkWriter.h"
#include "roster/t40/T40Tank.h"
#include "roster/t40/T40Turret.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Vector3;
using testing::PointBytes;
using testing::RosterBattle;

// One order as a listener saw it. The frame is read at delivery, so it can differ from the trigger
// frame the order was sent with.
struct Delivered {
    Vector3 point;
    int32_t frame;  // when the queue handed it out
};

// sub is declared last and so is destroyed first, before the vector its callback writes to and
// before the battle.
class T40RemoteRetargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        // The tank's orders pass through this component, so the scene needs one before a command
        // runs. The tests also read its pending count.
        queue = engine::Entity::Create("RCMissileTriggerManager")->AddComponent<RCMissileTriggerManager>();
        tank = dynamic_cast<T40Tank*>(battle.SpawnTank(TankType::T40));
        ASSERT_NE(tank, nullptr);
        // The event is reached through the class and not through an instance, so a listener needs
        // no pointer to the queue.
        sub =
            RCMissileTriggerManager::OnMissileControlCommand().Subscribe([this](const RemoteMissileControlCommand& c) {
                delivered.push_back({c.targetPos, NetFrame::CurrentFrame()});
            });
    }
    engine::Vector2 Pixel(const Vector3& p) { return testing::ScreenPoint(*camera, p); }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    RCMissileTriggerManager* queue = nullptr;
    T40Tank* tank = nullptr;
    std::vector<Delivered> delivered;
    engine::Subscription sub;
};

// Calls the server's step directly with a known point, so no pixel rounding gets in and the
// payload can be compared byte for byte.
TEST_F(T40RemoteRetargetTest, TheServerAddsATriggerFrameOneRemoteControlAnimationLater) {
    const float r = tank->rcAniCtrl.Length();
    ASSERT_GT(r, 0.5f) << "the template ships the remote-control animation";
    EXPECT_FALSE(tank->CanBeAddRangeExplosionForce());
    ASSERT_TRUE(dynamic_cast<T40Turret*>(tank->turret.get()));

    const int32_t now = NetFrame::CurrentFrame();
    tank->SerCreateFirstSkillCmd(PointBytes({2, 0.5f, 4}), now);
    // The cast drops a part step: an animation of 1.01 s at 0.02 s a step would add 50 frames, not
    // 51. The tests below repeat this sum, so a change in rounding must be made in them too.
    const int32_t trigger = now + static_cast<int32_t>(r / engine::Time::fixedDeltaTime());
    netcode::NetworkWriter expected;
    expected.WriteVector3({2, 0.5f, 4});
    expected.WriteInt(trigger);
    EXPECT_EQ(tank->firstCmdBytes, expected.ToArray());
    // The comparison above would still pass if the writer changed its byte order. These literal
    // bytes pin the layout itself: three floats and then the trigger frame, low byte first.
    EXPECT_EQ(tank->firstCmdBytes, std::vector<uint8_t>({
                                       0x00,
                                       0x00,
                                       0x00,
                                       0x40,  // x 2
                                       0x00,
                                       0x00,
                                       0x00,
                                       0x3F,  // y 0.5
                                       0x00,
                                       0x00,
                                       0x80,
                                       0x40,  // z 4
                                       static_cast<uint8_t>(trigger),
                                       static_cast<uint8_t>(trigger >> 8),
                                       static_cast<uint8_t>(trigger >> 16),
                                       static_cast<uint8_t>(trigger >> 24),
                                   }));
    // Two frames are in play: this one says when the command runs, the one in the payload says
    // when the missiles get the order.
    EXPECT_EQ(tank->waitFirstSkillFrame, now) << "the holder's frame is kept";

    // One step runs the command, which only puts the order in the queue; it stays pending until
    // its trigger frame.
    battle.Frames(1);
    ASSERT_EQ(queue->pendingCount(), 1u);
    while (NetFrame::CurrentFrame() < trigger + 2) battle.Frames(1);
    // The loop runs two frames past the trigger, so a second delivery of the same order would show
    // up in this count.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].frame, trigger);
    EXPECT_EQ(delivered[0].point, Vector3(2, 0.5f, 4));
}

// Takes the whole path from the pixel to the stored command, where the test above starts at the
// server's step.
TEST_F(T40RemoteRetargetTest, ASwipeOnTheGroundAimsAtTheGunHeightOverTheTouchedPoint) {
    tank->ActivateFirstSkill(Pixel({3, 0, 7}));
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    // The swipe's 12 bytes of point plus the 4 of the trigger frame: on this server the rewrite is
    // already done when the call returns.
    ASSERT_EQ(tank->firstCmdBytes.size(), 16u);
    const Vector3 p = testing::Vector3At(tank->firstCmdBytes, 0);
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_NEAR(p.z, 7, 1e-3);
    EXPECT_GT(p.y, 0.1f) << "lifted to the gun's height";
}

// With illustrative numbers: orders accepted at frames 100 and 110 with an animation of 50 steps
// have triggers 150 and 160. The first goes out at 160 and the second at 161.
TEST_F(T40RemoteRetargetTest, OfTwoQueuedOrdersTheFirstGoesAtTheLaterTriggerFrame) {
    const int32_t first = NetFrame::CurrentFrame();
    tank->SerCreateFirstSkillCmd(PointBytes({1, 0, 1}), first);
    // The second order has to arrive while the first is still queued, so this gap must stay
    // shorter than the animation.
    battle.Frames(10);
    const int32_t second = NetFrame::CurrentFrame();
    // Ends the cooldown started by the first order, so that it cannot hold back the second.
    tank->firstSkillCD.FinishCDImmediately();
    tank->SerCreateFirstSkillCmd(PointBytes({9, 0, 9}), second);
    const int32_t steps = static_cast<int32_t>(tank->rcAniCtrl.Length() / engine::Time::fixedDeltaTime());
    while (NetFrame::CurrentFrame() < second + steps + 5) battle.Frames(1);
    // The loop ran to five frames after the later trigger, enough for the second order, which
    // follows one frame behind the first.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].point, Vector3(1, 0, 1));
    EXPECT_EQ(delivered[0].frame, second + steps) << "not at its own trigger frame " << first + steps;
    EXPECT_EQ(delivered[1].point, Vector3(9, 0, 9));
    // The queue hands out one order a frame, so two that are due together do not arrive together.
    EXPECT_EQ(delivered[1].frame, second + steps + 1);
}

// Builds its own battle because the fixture's SetUp makes the scene with the default argument.
TEST(T40RemoteRetarget, ASwipeAtTheSkySendsNothing) {
    RosterBattle battle;
    engine::Camera* camera = testing::MakeLookDownScene(false);
    auto* tank = dynamic_cast<T40Tank*>(battle.SpawnTank(TankType::T40));
    ASSERT_NE(tank, nullptr);
    const Vector3 s = camera->WorldToScreenPoint({0, 0, 5});
    tank->ActivateFirstSkill({s.x, s.y});
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    // A swipe that finds no point costs nothing: the cooldown has not started and the player can
    // swipe again at once.
    EXPECT_TRUE(tank->firstSkillCD.FinishedCD());
}

TEST(T40RemoteRetarget, EachShotSendsTwoMissilesAndPlaysTheLauncher) {
    RosterBattle battle;
    auto* tank = dynamic_cast<T40Tank*>(battle.SpawnTank(TankType::T40));
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<T40Turret*>(tank->turret.get());
    ASSERT_TRUE(turret->RequestFireAt(tank->transform().position() + Vector3(0, 0, 15)));
    // Counting after a second, and not right after the request, takes in missiles that leave in a
    // later step.
    battle.Seconds(1.0);
    EXPECT_EQ(battle.requests.size(), 2u);
    EXPECT_TRUE(turret->aniCtrl.isForward) << "the effect command played the launcher";
}

// Works without a battle: the world and its scope are set up by hand so that the static calls
// below act on this world.
TEST(T40RemoteRetarget, InTheSkillShowSceneItAlwaysFiresRemoteControllableMissiles) {
    testsupport::TempDir scenes;
    // The scene holds no entities, so nothing but its name can mark it as a skill show.
    scenes.Write("Scenes/Game_SHOW_T40.scene", R"({ "entities": [] })");
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(scenes.path());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game_SHOW_T40"));
    // The tank's template lies under the real resource root, so the root must be set back before
    // it is loaded. The setting is global too, and would otherwise still point at the temporary
    // folder in later tests.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    ASSERT_EQ(TankBaseSceneController::GetSceneType(), TankSceneType::ShowSkill);
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/T40");
    ASSERT_NE(tmpl, nullptr);
    auto* tank = engine::Instantiate(*tmpl)->GetComponent<T40Tank>();
    // The turret is looked at after two frames, once the new tank has had time to start.
    world.AdvanceFrames(2, testing::kStep);
    ASSERT_TRUE(tank->turret);
    EXPECT_EQ(tank->turret->ShellType(), ExplosionObjectType::RC_S_GM);
}

class T40TwoPeer : public testing::OneSkillTankPeers {};

TEST_F(T40TwoPeer, BothPeersRetargetAtTheSameFrameWithTheServersTriggerFrame) {
    // Index 0 is the host and 1 the client. Declared before the subscriptions, so these outlive
    // the callbacks that fill them.
    std::vector<Delivered> got[2];
    engine::Subscription subs[2];
    testing::BattlePeer* both[] = {&host, &client};
    for (int i = 0; i < 2; ++i)
        On(*both[i], [&, i] {
            // Runs in the peer's own world, so each peer gets its own queue and listener. The
            // callback takes i by value because it is called long after the loop has ended.
            engine::Entity::Create("RCMissileTriggerManager")->AddComponent<RCMissileTriggerManager>();
            subs[i] = RCMissileTriggerManager::OnMissileControlCommand().Subscribe(
                [&, i](const RemoteMissileControlCommand& c) {
                    got[i].push_back({c.targetPos, NetFrame::CurrentFrame()});
                });
        });
    auto tank = SpawnClientTank<T40Tank>(TankType::T40);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(-4, 0, 6)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp) << "plain current frame, kept by the rewrite";
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 16u);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    const int32_t steps = static_cast<int32_t>(tank.host->rcAniCtrl.Length() / engine::Time::fixedDeltaTime());
    // Rebuilds the low 16 bits of the trigger: 300 is stored as 0x2C, 0x01 and comes back as 44 +
    // 256. The sum starts from the host's frame, not the client's stamp, so no step may run
    // between the traffic above and this check.
    EXPECT_EQ(tank.host->firstCmdBytes[12] | tank.host->firstCmdBytes[13] << 8, FrameOf(host) + steps);

    // The extra 0.2 s leaves room for the trigger frame, which was counted from the host's frame
    // at acceptance.
    Seconds(tank.host->rcAniCtrl.Length() + 0.2);
    ASSERT_EQ(got[0].size(), 1u);
    ASSERT_EQ(got[1].size(), 1u);
    // The peers are compared with each other, because what matters is that the missiles turn at
    // the same frame on both.
    EXPECT_EQ(got[0][0].frame, got[1][0].frame);
    EXPECT_EQ(got[0][0].point, got[1][0].point);
    EXPECT_NEAR(got[1][0].point.x, -4, 1e-3);
}

}  // namespace
}  // namespace game
