/*
 * Drives the client's network manager against loopback listeners and checks when it reconnects,
 * when it logs in and what it announces. The tests pump frames until an event count is reached, or
 * advance a fixed time and count log lines to prove that a retry has or has not begun. Server-side
 * accept counts confirm how many links were really made. Time scale and reachability are set
 * through static calls, so a test must put them in place before the step that depends on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/connection/TNetworkManager.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "tests/account/LiveClientNetwork.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using engine::NetworkReachability;

class ConnectionManagerTest : public test::LiveClientNetworkTest {
protected:
    void SetUp() override {
        LiveClientNetworkTest::SetUp();
        listeners.push_back(&server);
    }
    // The time scale is static state that would carry over into the next test, so it goes back to
    // 1 even when a test has stopped game time.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        LiveClientNetworkTest::TearDown();
    }
    void ConnectFirst() {
        Build(server.port());
        // Waiting for both sides matters: the client may report its connect before the listener
        // has accepted, and later steps close the accepted peer.
        ASSERT_TRUE(PumpUntil([&] { return connects == 1 && server.accepted(); }));
    }
    test::LoopbackListener server;
};

TEST_F(ConnectionManagerTest, RetriesOneRealSecondAfterALossWhileGameTimeStands) {
    ConnectFirst();
    // With game time at zero, a wait counted in game time would never end, so the retry seen below
    // must run on real time.
    engine::Time::SetTimeScale(0.0f);
    server.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    EXPECT_TRUE(logs.Contains("ClientController模块：连接已断开，将重新链接"));
    Advance(0.85);
    EXPECT_FALSE(logs.Contains("开始重新连接")) << "not before a second has passed";
    // The total is now 1.05 s after the loss, just past the one-second wait, while 0.85 s was
    // still short of it.
    Advance(0.2);
    EXPECT_EQ(logs.Count("开始重新连接"), 1);
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
    EXPECT_EQ(server.acceptCount(), 2);
}

TEST_F(ConnectionManagerTest, AFailedAttemptIsRetriedAgainAndAgain) {
    int port = 0;
    {
        // The listener lives only in this block. Its port number is kept after it is gone, so
        // nothing is there to accept the client.
        test::LoopbackListener gone;
        port = gone.port();
    }
    Build(port);
    // Each failed attempt reports a disconnect, and that starts the next wait. Three reports
    // therefore need the first attempt and at least two retries.
    ASSERT_TRUE(PumpUntil([&] { return disconnects >= 3; }, 600));
    EXPECT_EQ(connects, 0);
    EXPECT_TRUE(manager->reconnectWaiting());
}

TEST_F(ConnectionManagerTest, OfflineTheRetryWaitsFiveSecondsAtATimeUntilTheNetworkReturns) {
    ConnectFirst();
    engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    // The next reachability check drops the link: within about half a second.
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }, 40));
    EXPECT_TRUE(logs.Contains("网络状态已切换：0。主动断开链接，重新登入请求"));
    // Counted from the disconnect, the retries fall at about 1 s, 6 s and 11 s. The checks stand
    // at 1.1, 5.9 and 6.3 s, then with the network back at 10.8 and 11.4 s, one on each side of a
    // retry.
    Advance(1.1);
    EXPECT_EQ(logs.Count("准备连接，但网络不可达，重新请求重连"), 1) << "the first retry comes after 1 s";
    Advance(4.8);
    EXPECT_EQ(logs.Count("准备连接，但网络不可达，重新请求重连"), 1);
    Advance(0.4);
    EXPECT_EQ(logs.Count("准备连接，但网络不可达，重新请求重连"), 2) << "then every 5 s";
    EXPECT_EQ(server.acceptCount(), 1);

    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    Advance(4.5);
    EXPECT_FALSE(logs.Contains("开始重新连接"));
    Advance(0.6);
    EXPECT_EQ(logs.Count("开始重新连接"), 1) << "the first check that finds a network connects";
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
    EXPECT_EQ(disconnects, 1) << "the return of the network drops nothing that was not up";
}

TEST_F(ConnectionManagerTest, SwitchingNetworksDropsTheLinkAtTheNextCheckAndReconnectsASecondLater) {
    ConnectFirst();
    Advance(0.6);
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    int frames = 0;
    // The comma expression counts how often the condition is asked, which measures how long the
    // drop took.
    ASSERT_TRUE(PumpUntil([&] { return ++frames, disconnects == 1; }, 60));
    EXPECT_LE(frames, 32) << "about half a second";
    Advance(0.9);
    EXPECT_FALSE(logs.Contains("开始重新连接"));
    Advance(0.2);
    EXPECT_EQ(logs.Count("开始重新连接"), 1);
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
}

TEST_F(ConnectionManagerTest, TwoDisconnectsInARowLeaveOneWaitingRoutine) {
    ConnectFirst();
    client->Disconnect();
    manager->OnDisconnected();
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
    // Two seconds are enough for a second waiting routine, had one been left, to start its own
    // reconnect and show in the counts.
    Advance(2.0);
    EXPECT_EQ(logs.Count("开始重新连接"), 1) << "one reconnect, not two";
    EXPECT_EQ(server.acceptCount(), 2);
}

TEST_F(ConnectionManagerTest, AConnectionOutsideTheStartSceneLogsInThenRunsTheAfterConnectSteps) {
    ConnectFirst();
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"RequestLogin", "onConnected", "A.InitAfterConnected",
                                                     "B.InitAfterConnected"}));
    steps.steps.clear();
    // The login result is raised by hand, which lets the steps after connecting and those after
    // login be checked separately.
    login->onLogin.Invoke(JsonValue::object());
    EXPECT_TRUE(TNetworkManager::Logined());
    EXPECT_EQ(steps.steps, (std::vector<std::string>{"onLogin", "A.InitAfterLogin", "B.InitAfterLogin"}));
    EXPECT_TRUE(logs.Contains("登入成功，即将启动其他模块"));

    steps.steps.clear();
    server.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
    // The manager must clear its logged-in flag before it notifies the disconnect listeners, since
    // they may read it.
    EXPECT_EQ(loginedWhenDisconnected, std::vector<bool>{false}) << "already false for the listeners";
    EXPECT_EQ(steps.Count("RequestLogin"), 1) << "a reconnection logs in by itself";
    EXPECT_EQ(steps.Count("A.InitAfterConnected"), 1);
}

TEST_F(ConnectionManagerTest, TheStartSceneLogsInOnlyWhenTold) {
    testsupport::TempDir resources;
    resources.Write("Scenes/BuildList.json", R"(["0Start"])");
    resources.Write("Scenes/0Start.scene", R"({ "entities": [] })");
    engine::Resources::SetRoot(resources.path());
    ASSERT_TRUE(engine::SceneManager::LoadScene("0Start"));
    // The temporary root is needed only to load the scene; the connections below run with the
    // usual resources.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);

    struct Case {
        bool autoLogin;
        int logins;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoLogin);
        steps.steps.clear();
        connects = 0;
        test::LoopbackListener gate;
        // Each case has its own listener, so the list is replaced here and emptied again before
        // that listener goes out of scope, leaving no dangling pointer.
        listeners = {&gate};
        Build(gate.port(), false, [&] { manager->autoLoginAfterConnect = c.autoLogin; });
        ASSERT_TRUE(PumpUntil([&] { return connects == 1; }));
        EXPECT_EQ(steps.Count("RequestLogin"), c.logins);
        EXPECT_EQ(steps.Count("onConnected"), 1);
        world.DestroyImmediate(root);
        // The entity has just been destroyed, so the pointer is cleared before anything else can
        // use it.
        root = nullptr;
        listeners.clear();
    }
}

TEST_F(ConnectionManagerTest, ReachabilityIsAnnouncedOnceWhenTheManagerWakes) {
    std::vector<NetworkReachability> seen;
    subs.push_back(
        TNetworkManager::onNetWorkStateChanged().Subscribe([&](NetworkReachability r) { seen.push_back(r); }));
    // Set before the manager is built, so the value announced on waking is this one.
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    ConnectFirst();
    EXPECT_EQ(TNetworkManager::instance(), manager);
    EXPECT_EQ(seen, std::vector<NetworkReachability>{NetworkReachability::ReachableViaCarrierDataNetwork});

    std::vector<NetworkReachability> late;
    subs.push_back(
        TNetworkManager::onNetWorkStateChanged().Subscribe([&](NetworkReachability r) { late.push_back(r); }));
    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(PumpUntil([&] { return connects == 2; }));
    // Both subscribers were listening during the change and the reconnect that followed, yet
    // neither got a call. Only waking announces.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(late.empty()) << "a later change drops the link instead";
}

}  // namespace
}  // namespace game
