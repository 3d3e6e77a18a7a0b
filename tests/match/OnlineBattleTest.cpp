// An online battle between a host and a remote client, each an engine world
// on the manual clock, over loopback with free ports: the client asks for a
// seat after the map loads, our host admission checks its login and seats
// it, a death comes back at the seat six seconds later, and game over sends
// the result, drops the remote client and rotates to the next map.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/Damage.h"
#include "combat/loading/SourcesLoader.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/tools/ResLoader.h"
#include "match/game/NetGameController.h"
#include "match/network/LocalHostAdmission.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"
#include "support/LogCapture.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kHostPw = "host-secret-1";
constexpr const char* kClientPw = "client-secret-2";

nlohmann::ordered_json Login(int id, const std::string& nickname, const std::string& ppw) {
    nlohmann::ordered_json content;
    content["player"] = nlohmann::ordered_json{{"id", id}, {"nickname", nickname}, {"ppw", ppw}}.dump();
    for (const char* group : {"tank", "shell", "friend", "task", "task_record"})
        content[group] = nlohmann::ordered_json::object().dump();
    return content;
}

struct Peer {
    engine::World world;
    TankNetWorkManager* manager = nullptr;

    Peer(int id, const std::string& nickname, const std::string& ppw) {
        engine::WorldScope scope(world);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        EXPECT_TRUE(PlayerData::Singleton().InitByJsonString(Login(id, nickname, ppw)));
        manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    }
    netcode::NetworkServer& server() { return world.Service<netcode::NetworkServer>(); }
    netcode::NetworkClient& client() { return world.Service<netcode::NetworkClient>(); }
    std::string Scene() {
        engine::WorldScope scope(world);
        return engine::SceneManager::GetActiveScene().name;
    }
};

class OnlineBattle : public ::testing::Test {
protected:
    void SetUp() override {
        {
            engine::WorldScope scope(host.world);
            LocalHostAdmission::Install({{1, kHostPw}, {2, kClientPw}});
            host.manager->SetNetworkPort(0);
            host.manager->onlineScene = "Game_OL_1";
            ASSERT_TRUE(host.manager->ApiStartHost());
        }
        ASSERT_TRUE(Pump([&] { return HostPlayers().size() == 1; })) << "the host's own player sits first";
    }
    void TearDown() override {
        for (Peer* p : {&client, &host}) {
            engine::WorldScope scope(p->world);
            p->manager->StopHost();
        }
    }

    void Join(Peer& peer) {
        engine::WorldScope scope(peer.world);
        if (auto* e1 = ResLoader::Load<engine::EntityTemplate>("0Tanks/E1")) peer.client().RegisterPrefab(*e1);
        // As on the manager's template: a client with an online scene waits
        // for the server's scene before it takes spawns.
        peer.manager->onlineScene = "Game_OL_1";
        peer.manager->networkAddress = "127.0.0.1";
        peer.manager->SetNetworkPort(host.server().port());
        peer.manager->ApiStartClient_Online();
    }
    bool Pump(const std::function<bool()>& done, int rounds = 3000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            host.world.Tick(kFrame);
            client.world.Tick(kFrame);
        }
        return done();
    }
    std::vector<NetTankBody*> HostPlayers() {
        engine::WorldScope scope(host.world);
        std::vector<NetTankBody*> tanks;
        for (const auto& h : NetGameController::playersEntityPool())
            if (auto* t = dynamic_cast<NetTankBody*>(h.get())) tanks.push_back(t);
        return tanks;
    }
    NetTankBody* HostTankOfSeat(int seat) {
        for (NetTankBody* t : HostPlayers())
            if (t->seatID() == seat) return t;
        return nullptr;
    }
    NetGameController* HostController() {
        engine::WorldScope scope(host.world);
        return NetGameController::instance();
    }

    Peer host{1, "Host", kHostPw};
    Peer client{2, "Guest", kClientPw};
};

TEST_F(OnlineBattle, AClientWithAWrongPasswordIsRefusedWithoutThePasswordInTheLog) {
    Peer intruder(2, "Guest", "guessed-wrong");
    testsupport::LogCapture log;
    Join(intruder);
    int lost = 0;
    const engine::Subscription quit = [&] {
        engine::WorldScope scope(intruder.world);
        return TankNetWorkManager::onClientDisconnect().Subscribe([&] { ++lost; });
    }();
    for (int i = 0; i < 3000 && lost == 0; ++i) {
        host.world.Tick(kFrame);
        intruder.world.Tick(kFrame);
    }
    EXPECT_EQ(lost, 1) << "the host drops the connection";
    EXPECT_EQ(HostPlayers().size(), 1u);
    EXPECT_TRUE(log.Contains("Refused the add-tank request of account 2"));
    EXPECT_FALSE(log.Contains("guessed-wrong"));
    engine::WorldScope scope(intruder.world);
    intruder.manager->StopClient();
}

TEST_F(OnlineBattle, ASeatedPlayerDiesIsRevivedAtItsSeatAndGameOverRotatesTheMap) {
    testsupport::LogCapture log;
    Join(client);
    ASSERT_TRUE(Pump([&] { return client.Scene() == "Game_OL_1" && HostPlayers().size() == 2; }));
    NetTankBody* seated = HostTankOfSeat(1);
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->nickName(), "Guest");
    EXPECT_EQ(seated->id, 2);
    ASSERT_NE(seated->identity()->connectionToClient(), nullptr);
    EXPECT_FALSE(seated->identity()->connectionToClient()->isLocal());
    EXPECT_FALSE(log.Contains(kClientPw)) << "the password is never logged";
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        return client.client().localPlayer() != nullptr;
    }));

    // The match: countdown, then play.
    {
        engine::WorldScope scope(host.world);
        HostController()->StartGamePlayMode(nullptr);
    }
    ASSERT_TRUE(Pump([&] { return HostController()->State() == GameState::InGame; }, 400));
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        return NetGameController::instance() && NetGameController::instance()->State() == GameState::InGame;
    }));

    // A death: the revive comes six seconds later at the seat, with the
    // player's fields, owned by the same connection.
    const uint32_t oldNetId = seated->netId();
    seated->SetScore(5);
    {
        engine::WorldScope scope(host.world);
        seated->SerSetInvincible(false);  // the spawn invincibility over
        Damage d;
        d.isRealDamage = true;
        d.damage = 1000000;
        seated->ImplementDamage(d, nullptr);
        EXPECT_EQ(HostController()->reviveQueueLength(), 1u);
    }
    const double died = host.world.time().time;
    ASSERT_TRUE(Pump([&] {
        NetTankBody* t = HostTankOfSeat(1);
        return t && t->netId() != oldNetId;
    }, 800));
    EXPECT_NEAR(host.world.time().time - died, 6.0, 0.1);
    NetTankBody* revived = HostTankOfSeat(1);
    EXPECT_EQ(revived->nickName(), "Guest");
    EXPECT_EQ(revived->Score(), 5);
    EXPECT_TRUE(revived->controledByPlayer());
    ASSERT_NE(revived->identity()->connectionToClient(), nullptr);
    EXPECT_FALSE(revived->identity()->connectionToClient()->isLocal());

    // Game over: the rows reach the client, which is dropped a second of
    // real time later, and the host moves on to the next map.
    std::vector<NetSimplePVPReport> shown;
    const engine::Subscription result = [&] {
        engine::WorldScope scope(client.world);
        return NetGameController::onShowGameResult().Subscribe(
            [&](GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>& rows) { shown = rows; });
    }();
    int seatQuit = -1;
    const engine::Subscription quit = [&] {
        engine::WorldScope scope(host.world);
        return NetGameController::onSeatPlayerQuit().Subscribe([&](int seat) { seatQuit = seat; });
    }();
    PVPBattleReport report;
    report.mode = GamePlayModeType::ChaosFight;
    PVPPlayerBattleReport row;
    row.id = 2;
    row.nickname = "Guest";
    row.result = 1;
    row.settle = PVPSettle{2, 30, 40, 5};
    report.playerReports.push_back(row);
    {
        engine::WorldScope scope(host.world);
        HostController()->GameOver(report);
    }
    ASSERT_TRUE(Pump([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown[0].nickname, "Guest");
    EXPECT_EQ(shown[0].coin, 30);
    EXPECT_EQ(shown[0].honor, 5);
    ASSERT_TRUE(Pump([&] { return host.Scene() == "Game_OL_2"; }, 400));
    EXPECT_EQ(seatQuit, 1) << "the dropped player's seat is freed";
    EXPECT_EQ(client.Scene(), "Game_OL_1") << "the dropped client stays on the result";
    EXPECT_EQ(host.server().connections().count(0), 1u) << "the host's own client stays";
}

}  // namespace
}  // namespace game
