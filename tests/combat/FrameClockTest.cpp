// The frame clock on one peer: the count, the server's reports and table,
// the turret delay by scene, and the revive countdown.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "combat/bodies/NetClientModule.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetServerModule.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "netcode/messages/NetworkMessages.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"
#include "presentation/hud/GameInfoText.h"
#include "support/TempDir.h"

namespace game {
namespace {

NetFrame* MakeBareFrameClock() {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/NetFrame");
    return e->AddComponent<NetFrame>();
}

// A client seen from the server, for reports that need no socket.
class FakeConnection final : public netcode::NetworkConnection {
public:
    explicit FakeConnection(uint32_t id) : NetworkConnection(id, "fake") {}
    bool Send(std::span<const uint8_t>, int) override { return true; }
    using NetworkConnection::Send;
    void Disconnect() override {}
};

TEST(FrameClock, AdvancesOncePerPhysicsStepFromZero) {
    engine::World world;
    engine::WorldScope scope(world);
    MakeBareFrameClock();
    EXPECT_EQ(NetFrame::CurrentFrame(), 0);
    world.AdvanceFrames(60, 1.0 / 60.0);  // one second: 50 steps of 0.02 s
    EXPECT_EQ(NetFrame::CurrentFrame(), 50);

    // A new battle scene's clock starts again from zero.
    engine::World::Current().DestroyImmediate(&NetFrame::instance()->entity());
    EXPECT_EQ(NetFrame::instance(), nullptr);
    MakeBareFrameClock();
    EXPECT_EQ(NetFrame::CurrentFrame(), 0);
}

TEST(FrameClock, ServerKeepsTheSmallestOffsetPerConnection) {
    engine::World world;
    engine::WorldScope scope(world);
    MakeBareFrameClock();
    world.AdvanceFrames(100, 0.02);
    ASSERT_EQ(NetFrame::CurrentFrame(), 100);

    struct Report {
        uint32_t connection;
        int32_t frame;
    };
    const Report reports[] = {
        {1, 97},           // offset 3
        {1, 99},           // 1: smaller, kept
        {1, 90},           // 10: larger, ignored
        {2, 105},          // -5: a client ahead
        {0, 100},          // the host's own client
        {3, -2147483647},  // a hostile frame wraps instead of overflowing
    };
    std::deque<FakeConnection> connections;
    for (const Report& r : reports) {
        connections.emplace_back(r.connection);
        NetServerModule::Singleton().OnSyncFrame(connections.back(), NetFrameInfo{r.frame});
    }
    const std::map<uint32_t, int32_t> expected{{0, 0}, {1, 1}, {2, -5}, {3, -2147483549}};
    EXPECT_EQ(NetFrame::dicDelayFrame(), expected);

    // Without a clock a report is dropped; a new clock starts with an empty table.
    world.DestroyImmediate(&NetFrame::instance()->entity());
    NetServerModule::Singleton().OnSyncFrame(connections.front(), NetFrameInfo{1});
    MakeBareFrameClock();
    EXPECT_TRUE(NetFrame::dicDelayFrame().empty());
}

// The packets a host's server sent its own client during the last frame.
struct SentReport {
    int32_t frame;
    int channel;
};
std::vector<SentReport> TakeReports(netcode::NetworkClient& hostClient) {
    std::vector<SentReport> reports;
    auto* link = dynamic_cast<netcode::LocalConnection*>(hostClient.connection());
    if (!link) return reports;
    for (const auto& packet : link->TakeIncoming()) {
        netcode::NetworkReader r(packet.bytes);
        if (r.ReadUShort() != netcode::MessageId<netcode::RpcMessage>()) continue;
        netcode::RpcMessage call;
        call.Deserialize(r);
        if (call.callId != NetFrame::kRpcSyncFrame) continue;
        netcode::NetworkReader args(call.args);
        reports.push_back({args.ReadInt(), packet.channel});
    }
    return reports;
}

TEST(FrameClock, ServerReportsItsFrameEveryTwoSecondsOfPhysicsTimeUnreliably) {
    engine::World world;
    engine::WorldScope scope(world);
    netcode::ServerOptions options;
    options.port = 0;
    world.Service<netcode::NetworkServer>().Listen(options);
    netcode::NetworkClient& hostClient = world.Service<netcode::NetworkClient>();
    hostClient.ConnectLocal();
    hostClient.Ready();
    NetFrame* clock = MakeBareFrameClock();
    ASSERT_TRUE(world.Service<netcode::NetworkServer>().Spawn(clock->entity()));
    for (int i = 0; i < 5 && !world.Service<netcode::NetworkServer>().localConnection()->isReady(); ++i) world.Tick(0);
    ASSERT_TRUE(world.Service<netcode::NetworkServer>().localConnection()->isReady());
    TakeReports(hostClient);

    std::vector<std::pair<int, SentReport>> sent;  // physics step, report
    for (int step = 1; step <= 305; ++step) {
        world.Tick(0.02);
        ASSERT_EQ(NetFrame::CurrentFrame(), step);
        for (const SentReport& r : TakeReports(hostClient)) sent.emplace_back(step, r);
    }
    // 0.02 s added up in single precision passes 2.0 at the 101st step.
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].first, 101 * static_cast<int>(i + 1));
        EXPECT_EQ(sent[i].second.frame, sent[i].first);
        EXPECT_EQ(sent[i].second.channel, netcode::Channels::Unreliable);
    }

    // A host keeps its own count: the report it gets itself changes nothing.
    clock->UserCode_RpcSyncFrame(NetFrame::CurrentFrame() + 40);
    EXPECT_EQ(NetFrame::CurrentFrame(), 305);
    EXPECT_FALSE(clock->clientFrameInited);
}

TEST(FrameClock, TurretDelayedFrameIsOneAheadOnlineAndTheCurrentFrameStandAlone) {
    testsupport::TempDir dir;
    struct Case {
        const char* scene;
        int delay;
    };
    const Case cases[] = {{"Game_SA_E2_3", 0}, {"Game_OL_1", 1}, {"Game_SA_Training", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        dir.Write(std::string("Scenes/") + c.scene + ".scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(dir.path());
        engine::World world;
        engine::WorldScope scope(world);
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene));
        MakeBareFrameClock();
        world.AdvanceFrames(3, 0.02);
        EXPECT_EQ(NetFrame::CurrentFrame(), 3);
        EXPECT_EQ(NetFrame::TurretDelayedFrame(), 3 + c.delay);
    }
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

TEST(ReviveCountdown, RaisesTheLocalDeathAndShowsTheTextForItsSeconds) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);  // the shipped localization table
    engine::World world;
    engine::WorldScope scope(world);
    GameInfoText* hud = engine::Entity::Create("GameInfoText")->AddComponent<GameInfoText>();
    int deaths = 0;
    bool hudClosedAtDeath = false;
    const engine::Subscription death = NetClientModule::onLocalPlayerDeath().Subscribe([&] {
        ++deaths;
        hudClosedAtDeath = !GameInfoText::instance() || !GameInfoText::instance()->popUpShowing;
    });

    NetClientModule::Singleton().OnRevive(ReviveNetWorkInfo{6});
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(hudClosedAtDeath);  // the death comes first
    EXPECT_TRUE(hud->popUpShowing);
    EXPECT_EQ(hud->popUpViewText, "Reviving in 6 s");  // the localized revive text
    world.AdvanceSeconds(5.9);
    EXPECT_TRUE(hud->popUpShowing);
    world.AdvanceSeconds(0.2);
    EXPECT_FALSE(hud->popUpShowing);
    EXPECT_EQ(deaths, 1);

    // Without a HUD in the scene the countdown is simply not shown.
    world.DestroyImmediate(&hud->entity());
    NetClientModule::Singleton().OnRevive(ReviveNetWorkInfo{6});
    EXPECT_EQ(deaths, 2);
}

TEST(ReviveCountdown, CountsTheSecondsLeftInItsFormat) {
    engine::World world;
    engine::WorldScope scope(world);
    GameInfoText* hud = engine::Entity::Create("GameInfoText")->AddComponent<GameInfoText>();
    hud->SetPopUpTextLastTime("{0}秒后复活", 2.5f);
    EXPECT_EQ(hud->popUpViewText, "2.5秒后复活");
    world.AdvanceSeconds(1.0);
    EXPECT_EQ(hud->popUpViewText, "1秒后复活");
    hud->SetPopUpTextLastTime("{0}秒后复活", 3);  // a new pop-up restarts both timers
    EXPECT_EQ(hud->popUpViewText, "3秒后复活");
    world.AdvanceSeconds(2.0);
    EXPECT_TRUE(hud->popUpShowing);
    world.AdvanceSeconds(1.1);
    EXPECT_FALSE(hud->popUpShowing);
}

}  // namespace
}  // namespace game
