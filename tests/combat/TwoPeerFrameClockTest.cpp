// A host and a remote client, each a world on the manual clock, over
// loopback ENet through a relay that delays and drops the client's traffic:
// the frame clocks keep in step, and the revive countdown reaches the dead
// player's client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/BattlePeers.h"
#include "UdpRelay.h"
#include "combat/bodies/NetClientModule.h"
#include "combat/bodies/NetFrame.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "match/game/NetGameController.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/hud/GameInfoText.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using testing::BattlePeer;
using testing::PumpUntil;
using testing::UdpRelay;

constexpr double kClockFrame = 1.0 / 60.0;
constexpr const char* kClockAsset = "test/NetFrame";
constexpr const char* kTankAsset = "test/Tank";

// Stands for a player's life object: networked and owned by its client.
class TestTank : public netcode::NetworkBehaviour {};

engine::Entity* MakeClock() {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kClockAsset);
    e->AddComponent<NetFrame>();
    return e;
}

engine::Entity* MakeTank() {
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kTankAsset);
    e->AddComponent<TestTank>();
    return e;
}

class TwoPeerBattle : public ::testing::Test {
protected:
    void SetUp() override {
        {
            engine::WorldScope scope(*host.world);
            hostManager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
            hostManager->SetNetworkPort(0);
            hostManager->StartHost();
            hostClock = MakeClock()->GetComponent<NetFrame>();
            ASSERT_TRUE(host.server().Spawn(hostClock->entity()));
        }
        host.world->AdvanceFrames(60, kClockFrame);  // the battle has run a second when the client joins
        relay = std::make_unique<UdpRelay>(host.server().port());
        {
            engine::WorldScope scope(*client.world);
            client.client().RegisterSpawnHandler(kClockAsset, [](const netcode::SpawnInfo&) { return MakeClock(); });
            client.client().RegisterSpawnHandler(kTankAsset, [](const netcode::SpawnInfo&) { return MakeTank(); });
            auto* manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
            manager->networkAddress = "127.0.0.1";
            manager->SetNetworkPort(relay->port());
            manager->StartClient();
        }
        ASSERT_TRUE(Pump([&] { return ClientClock() != nullptr; }));
        for (const auto& [id, connection] : host.server().connections())
            if (!connection->isLocal()) toClient = connection.get();
        ASSERT_NE(toClient, nullptr);
    }

    bool Pump(const std::function<bool()>& done) {
        return PumpUntil(peers, done, kClockFrame, [&] { relay->Pump(); });
    }
    void Round() {
        for (BattlePeer* p : peers) p->world->Tick(kClockFrame);
        relay->Pump();
    }

    int32_t FrameOf(BattlePeer& peer) {
        engine::WorldScope scope(*peer.world);
        return NetFrame::CurrentFrame();
    }
    NetFrame* ClientClock() {
        engine::WorldScope scope(*client.world);
        return NetFrame::instance();
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    std::unique_ptr<UdpRelay> relay;
    TankNetWorkManager* hostManager = nullptr;
    NetFrame* hostClock = nullptr;
    netcode::NetworkConnection* toClient = nullptr;
};

TEST_F(TwoPeerBattle, ClocksStayWithinOneFrameWhileTheClientsReportsAreDelayedAndDropped) {
    // The joining client starts from the frame of the spawn state.
    EXPECT_GE(FrameOf(client), 50);
    EXPECT_LE(std::abs(FrameOf(host) - FrameOf(client)), 1);

    relay->toServer.holdSteps = 6;  // 0.1 s
    relay->toServer.dropEvery = 2;
    relay->toClient.holdSteps = 1;  // the server's reports a frame late, every third datagram lost
    relay->toClient.dropEvery = 3;
    int worstGap = 0;
    for (int i = 0; i < 30 * 60; ++i) {
        Round();
        worstGap = std::max(worstGap, std::abs(FrameOf(host) - FrameOf(client)));
    }
    EXPECT_LE(worstGap, 1);
    EXPECT_TRUE(ClientClock()->clientFrameInited);
    EXPECT_GT(relay->toServer.dropped, 0u);
    EXPECT_GT(relay->toClient.dropped, 0u);

    // Reports reach the server late, a dropped one when the transport sends
    // it again (on its own real-time timer), so the offset the server keeps
    // is the frames a report spent on the way: never below zero.
    const auto offset = [&]() -> std::optional<int32_t> {
        engine::WorldScope scope(*host.world);
        const auto& table = NetFrame::dicDelayFrame();
        const auto it = table.find(toClient->connectionId());
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
    ASSERT_TRUE(Pump([&] { return offset().has_value(); }));
    EXPECT_GE(*offset(), 0);
    engine::WorldScope scope(*host.world);
    EXPECT_EQ(NetFrame::dicDelayFrame().count(0), 0u);  // the host's own client never reports
}

TEST_F(TwoPeerBattle, ReviveCountdownReachesTheOwnersClient) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);  // the shipped localization table
    GameInfoText* hud = nullptr;
    {
        engine::WorldScope scope(*client.world);
        hud = engine::Entity::Create("GameInfoText")->AddComponent<GameInfoText>();
    }
    int deaths = 0;
    const engine::Subscription death = NetClientModule::onLocalPlayerDeath().Subscribe([&] { ++deaths; });
    TestTank* owned = nullptr;
    TestTank* aiTank = nullptr;
    {
        engine::WorldScope scope(*host.world);
        owned = MakeTank()->GetComponent<TestTank>();
        aiTank = MakeTank()->GetComponent<TestTank>();
        ASSERT_TRUE(host.server().Spawn(owned->entity(), toClient));
        ASSERT_TRUE(host.server().Spawn(aiTank->entity()));
        NetGameController::SendReviveInfoToClient(*aiTank);  // nobody owns it: nothing is sent
        NetGameController::SendReviveInfoToClient(*owned);
    }
    ASSERT_TRUE(Pump([&] { return hud->popUpShowing; }));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(hud->cachePopUpText, "Reviving in {0} s");  // the localized revive text, counting down
    EXPECT_NEAR(hud->closePopTime, 6.0f, 0.2f);

    // Only the server may send it.
    testsupport::LogCapture log;
    {
        engine::WorldScope scope(*client.world);
        netcode::NetworkIdentity* copy = client.client().FindSpawned(owned->netId());
        ASSERT_NE(copy, nullptr);
        NetGameController::SendReviveInfoToClient(*copy->entity().GetComponent<TestTank>());
    }
    EXPECT_TRUE(log.Contains(
        "[Server] function 'void NetGameController::SendReviveInfoToClient(BaseLifeObject)' called when server was not active"));
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace game
