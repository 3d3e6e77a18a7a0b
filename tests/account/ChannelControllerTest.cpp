/*
 * Tests the per-channel switches and the bridge between game and host activity. Place() puts a
 * StoreChannel into the fixture's world, after which the static queries of ChannelController
 * answer from its overrides; a test that skips Place() sees the defaults. Calls going out are read
 * from the list the host activity records. Calls coming in are sent by entity and method name,
 * with a frame advanced before their effect is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/ChannelController.h"
#include "account/channel/HostCallJava.h"
#include "account/channel/MarketChannel.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "host/Analytics.h"
#include "host/HostActivity.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"

namespace game {
namespace {

// A store channel with the switches of this build's channel.
class StoreChannel : public ChannelController {
public:
    // Adjustable, unlike the other switches, because the analytics tests need a channel of either
    // kind.
    bool hardCore = true;
    // Each switch that a test reads back is the opposite of its default without a controller, so a
    // query still answering from the default would be noticed.
    bool AllowFastLogin() const override { return false; }
    bool allowGetUDID() const override { return false; }
    bool NeedAntiCheck() const override { return false; }
    bool isHardCoreChannel() const override { return hardCore; }
    bool ControlAndroidEscape() const override { return true; }
};

class ChannelControllerTest : public ::testing::Test {
protected:
    // The quit request is held outside the fixture's world and would otherwise still be set when
    // the next test starts.
    void TearDown() override { engine::Application::ClearQuitRequest(); }

    StoreChannel* Place(bool hardCore = true) {
        engine::Entity* e = world.CreateEntity("ChannelController");
        // The name matters: it is what the controller registers with the host and what the
        // callbacks below are addressed to. The entity stays inactive until hardCore is set,
        // because the controller acts on that switch when it starts up.
        e->SetActive(false);
        auto* c = e->AddComponent<StoreChannel>();
        c->hardCore = hardCore;
        e->SetActive(true);
        world.AdvanceFrames(1);
        return c;
    }

    // Declared before the world, so it is constructed first and destroyed last, and covers the
    // world's whole life.
    test::LogCapture logs;
    engine::World world;
};

TEST_F(ChannelControllerTest, ThisBuildIsTheXiaoMiChannel) {
    EXPECT_EQ(MarketChannel::CurrentChannel(world), MarketChannelType::XiaoMi);
    // Pins the number as well as the name, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(MarketChannel::CurrentChannel(world)), 23);
}

TEST_F(ChannelControllerTest, AChannelPlayedInOneWorldLeavesTheOthersOnTheBuildsChannel) {
    engine::World other;
    // The channel is kept per world; a shared value would show up as Apple in the fixture's world
    // too.
    MarketChannel::SetCurrentChannel(other, MarketChannelType::Apple);
    EXPECT_EQ(MarketChannel::CurrentChannel(other), MarketChannelType::Apple);
    EXPECT_EQ(MarketChannel::CurrentChannel(world), MarketChannelType::XiaoMi);
}

TEST_F(ChannelControllerTest, WithoutAControllerEverySwitchReadsItsDefault) {
    EXPECT_EQ(ChannelController::instance(world), nullptr);
    EXPECT_TRUE(ChannelController::IsAllowFastLogin(world));
    EXPECT_TRUE(ChannelController::AllowGetUDID(world));
    EXPECT_FALSE(ChannelController::IsHardCoreChannel(world));
    EXPECT_TRUE(ChannelController::NeedAntiCheckOrDefault(world));
}

TEST_F(ChannelControllerTest, AControllerTakesOverTheSwitchesRegistersWithTheHostAndStopsAnalytics) {
    StoreChannel* channel = Place();
    EXPECT_EQ(ChannelController::instance(world), channel);
    EXPECT_FALSE(ChannelController::IsAllowFastLogin(world));
    EXPECT_FALSE(ChannelController::AllowGetUDID(world));
    EXPECT_TRUE(ChannelController::IsHardCoreChannel(world));
    EXPECT_FALSE(ChannelController::NeedAntiCheckOrDefault(world));

    const auto& calls = host::HostActivity::Current().calls();
    // Fatal on purpose, since the lines below index into the list. Registering the callback name
    // must be the only call made at startup.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "U2J_SetCbObjName");
    EXPECT_EQ(calls[0].args, std::vector<host::HostArg>{std::string("ChannelController")});

    const host::Analytics& analytics = host::Analytics::Current();
    EXPECT_FALSE(analytics.enabled);
    EXPECT_FALSE(analytics.deviceStatsEnabled);
    EXPECT_FALSE(analytics.initializeOnStartup);
    EXPECT_FALSE(analytics.performanceReporting);
}

TEST_F(ChannelControllerTest, AChannelThatCollectsLeavesAnalyticsOn) {
    // With the hard-core switch off, the same startup must leave analytics alone.
    Place(false);
    EXPECT_TRUE(host::Analytics::Current().enabled);
}

TEST_F(ChannelControllerTest, HostCallbacksLogAlertAndQuit) {
    test::AlertProbe alert;
    Place();
    host::HostActivity& activity = host::HostActivity::Current();
    activity.SendCallback("ChannelController", "J2U_Log", "sdk ready");
    activity.SendCallback("ChannelController", "J2U_Alert", "支付未完成");
    world.AdvanceFrames(1);
    EXPECT_TRUE(logs.AllAt("sdk ready", LogLevel::Test));
    EXPECT_TRUE(logs.Contains("sdk ready"));
    EXPECT_EQ(alert.Text(), "支付未完成");
    // Checked before the exit callback is sent, so the request seen afterwards can only come from
    // that callback.
    EXPECT_FALSE(engine::Application::quitRequested());
    activity.SendCallback("ChannelController", "J2U_ExitGame", "");
    world.AdvanceFrames(1);
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ChannelControllerTest, TheBridgePassesTextsAndFlagsAndAHostFailureReachesTheCaller) {
    // No controller is placed, so the bridge works without one and the list holds just these two
    // calls. The flag arrives as a bool, and the literal and the std::string both arrive as
    // strings.
    HostCallJava::Call(world, "U2J_PlayAD", true);
    HostCallJava::Call(world, "InitQQ", "app-1", std::string("provider"));
    const auto& calls = host::HostActivity::Current().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, std::vector<host::HostArg>{true});
    EXPECT_EQ(calls[1].args, (std::vector<host::HostArg>{std::string("app-1"), std::string("provider")}));
    // An unknown method must surface as an exception at the call site, for the plain call and for
    // the one addressed to a named object.
    EXPECT_THROW(HostCallJava::Call(world, "U2J_Missing"), host::HostCallError);
    EXPECT_THROW(HostCallJava::CallObject(world, "sdk", "U2J_Login"), host::HostCallError);
}

TEST_F(ChannelControllerTest, TheBackKeyLeavesThroughTheChannel) {
    StoreChannel* channel = Place();
    channel->OnAndroidEscape();
    // The first entry comes from the registration in Place(), the second from the back key.
    EXPECT_EQ(host::HostActivity::Current().CalledMethods(),
              (std::vector<std::string>{"U2J_SetCbObjName", "U2J_ExitGame"}));
}

}  // namespace
}  // namespace game
