/*
 * Steps the heartbeat and client-state modules on a manual clock and compares the message ids the
 * fixture recorded. Each test adds its module before Start, then moves time or sends pause events
 * and reads the sent list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "account/modules/NetClientStateModule.h"
#include "account/modules/NetHeartBeatModule.h"
#include "wire/net/Msg.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "framework/core/AppController.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

class HeartbeatAndClientStateTest : public test::ClientNetworkTest {
protected:
    void TearDown() override {
        // The time scale is static, so a test that stopped time would otherwise leave it stopped
        // for later ones.
        engine::Time::SetTimeScale(1.0f);
        ClientNetworkTest::TearDown();
    }
};

TEST_F(HeartbeatAndClientStateTest, TheHeartbeatLeavesOnceSixtyUnscaledSecondsArePassedEvenWithTimeStopped) {
    modules->AddComponent<NetHeartBeatModule>();
    Start();
    engine::Time::SetTimeScale(0.0f);
    // Steps of 0.5 add up to 60.0 without rounding, so the boundary is tested exactly; the next
    // frame makes 60.5.
    world.AdvanceSeconds(60.0, 0.5);
    EXPECT_TRUE(Sent().empty()) << "exactly 60 s is not yet past";
    world.AdvanceFrames(1, 0.5);
    ASSERT_EQ(SentIds(), std::vector<uint16_t>{Msg::HEARTBEAT});
    EXPECT_EQ(client->recording().sent[0].size(), 2u) << "the id alone";
    // The first beat left at 60.5 s, so 120.5 s is again exactly 60 s later and still too early.
    // Carrying the spare 0.5 s over would send here.
    world.AdvanceSeconds(60.0, 0.5);
    EXPECT_EQ(SentIds().size(), 1u);
    world.AdvanceFrames(1, 0.5);
    EXPECT_EQ(SentIds(), (std::vector<uint16_t>{Msg::HEARTBEAT, Msg::HEARTBEAT})) << "every 60 s after that";
}

TEST_F(HeartbeatAndClientStateTest, PauseAndResumeTellTheServerButTheLaunchDoesNot) {
    engine::Entity::Create("App")->AddComponent<AppController>();
    modules->AddComponent<NetClientStateModule>();
    Start();
    world.SendApplicationPause(false);  // the launch
    EXPECT_TRUE(Sent().empty());
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    EXPECT_EQ(SentIds(), (std::vector<uint16_t>{Msg::CLIENTSTATE_BG, Msg::CLIENTSTATE_FG}));
}

}  // namespace
}  // namespace game
