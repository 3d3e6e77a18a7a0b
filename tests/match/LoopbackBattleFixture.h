// A battle over loopback on free ports: a host with its own client and any
// number of remote clients, each an engine world on the manual clock in one
// process. The host's accounts and every remote account are known to our
// host admission; Pump ticks all the worlds a frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/bodies/NetTankBody.h"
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

namespace game::testbattle {

// One Pump round moves each world on by this much, so the default 3000 rounds come to 50 seconds
// of game time.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kHostPw = "host-secret-1";

struct Account {
    int id;
    std::string nickname;
    std::string ppw;
};

// The content is nested JSON: every group is an object dumped to text and stored as a string. For
// id 1 the "player" value is a string that starts with {"id":1, and the other five groups hold the
// string "{}".
inline nlohmann::ordered_json Login(int id, const std::string& nickname, const std::string& ppw) {
    nlohmann::ordered_json content;
    content["player"] = nlohmann::ordered_json{{"id", id}, {"nickname", nickname}, {"ppw", ppw}}.dump();
    for (const char* group : {"tank", "shell", "friend", "task", "task_record"})
        content[group] = nlohmann::ordered_json::object().dump();
    return content;
}

struct Peer {
    engine::World world;
    TankNetWorkManager* manager = nullptr;

    // Calls such as Entity::Create and PlayerData::Singleton name no world, so this peer's world
    // has to be current while they run. The account is filled in before the manager is added, so
    // it is there from the manager's first moment.
    Peer(int id, const std::string& nickname, const std::string& ppw) {
        engine::WorldScope scope(world);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        EXPECT_TRUE(PlayerData::Singleton().InitByJsonString(Login(id, nickname, ppw)));
        manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    }
    explicit Peer(const Account& account) : Peer(account.id, account.nickname, account.ppw) {}
    // Asks this peer's world directly, so unlike Scene it needs no scope.
    netcode::NetworkServer& server() { return world.Service<netcode::NetworkServer>(); }
    netcode::NetworkClient& client() { return world.Service<netcode::NetworkClient>(); }
    std::string Scene() {
        engine::WorldScope scope(world);
        return engine::SceneManager::GetActiveScene().name;
    }
};

class LoopbackBattle : public ::testing::Test {
protected:
    // Every peer loads `scene` as its online scene.
    explicit LoopbackBattle(const std::vector<Account>& remoteAccounts, std::string scene = "Game_OL_1")
        : accounts_(remoteAccounts), scene_(std::move(scene)) {
        for (const Account& a : accounts_) remotes.push_back(std::make_unique<Peer>(a));
    }

    void SetUp() override {
        {
            engine::WorldScope scope(host.world);
            // The host's own client has to be admitted too, so account 1 with the host's password
            // heads the list. The list is installed before the host starts, since its own client
            // joins as part of that.
            std::vector<LocalHostAdmission::Account> known{{1, kHostPw}};
            for (const Account& a : accounts_) known.push_back({a.id, a.ppw});
            LocalHostAdmission::Install(known);
            // Port 0 lets the system choose a free port, so test runs side by side don't collide.
            // Join reads the real number from the running server.
            host.manager->SetNetworkPort(0);
            host.manager->onlineScene = scene_;
            ASSERT_TRUE(host.manager->ApiStartHost());
        }
        // The scope above has closed by now, because Pump ticks all the worlds and not just the
        // host's.
        ASSERT_TRUE(Pump([&] { return HostPlayers().size() == 1; })) << "the host's own player sits first";
    }
    // The clients stop before the host they are connected to, each with its own world current.
    void TearDown() override {
        for (auto& p : remotes) {
            engine::WorldScope scope(p->world);
            p->manager->StopHost();
        }
        engine::WorldScope scope(host.world);
        host.manager->StopHost();
    }

    // Call this only after SetUp, when the host's port is known. It merely starts the connection:
    // the caller has to Pump until the player shows up on the host.
    void Join(Peer& peer) {
        engine::WorldScope scope(peer.world);
        if (auto* e1 = ResLoader::Load<engine::EntityTemplate>("0Tanks/E1")) peer.client().RegisterPrefab(*e1);
        // As on the manager's template: a client with an online scene waits
        // for the server's scene before it takes spawns.
        peer.manager->onlineScene = scene_;
        peer.manager->networkAddress = "127.0.0.1";
        peer.manager->SetNetworkPort(host.server().port());
        peer.manager->ApiStartClient_Online();
    }
    // The condition is tested before each round and once more after the last. One that already
    // holds costs no tick, and one met by the final round still counts. False means the rounds ran
    // out.
    bool Pump(const std::function<bool()>& done, int rounds = 3000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            host.world.Tick(kFrame);
            for (auto& p : remotes) p->world.Tick(kFrame);
        }
        return done();
    }
    // Pool entries that are empty or not a NetTankBody fail the cast and are left out. The
    // pointers are not owning, so fetch them again after pumping rather than keeping them.
    std::vector<NetTankBody*> HostPlayers() {
        engine::WorldScope scope(host.world);
        std::vector<NetTankBody*> tanks;
        for (const auto& h : NetGameController::playersEntityPool())
            if (auto* t = dynamic_cast<NetTankBody*>(h.get())) tanks.push_back(t);
        return tanks;
    }
    // Null until a tank has taken that seat, so the result can serve as a Pump condition.
    NetTankBody* HostTankOfSeat(int seat) {
        for (NetTankBody* t : HostPlayers())
            if (t->seatID() == seat) return t;
        return nullptr;
    }
    NetTankBody* HostTankOfAccount(int id) {
        for (NetTankBody* t : HostPlayers())
            if (t->id == id) return t;
        return nullptr;
    }
    // The instance is looked up with the host's world current, so it is the host's controller and
    // not a remote peer's.
    NetGameController* HostController() {
        engine::WorldScope scope(host.world);
        return NetGameController::instance();
    }
    NetGameController* ControllerOf(Peer& peer) {
        engine::WorldScope scope(peer.world);
        return NetGameController::instance();
    }

    const std::string& scene() const { return scene_; }

private:
    std::vector<Account> accounts_;
    std::string scene_;

protected:
    // The id and password must match the first entry that SetUp hands to the admission. Members
    // are destroyed in reverse order, so the remote peers go before the host.
    Peer host{1, "Host", kHostPw};
    std::vector<std::unique_ptr<Peer>> remotes;
};

}  // namespace game::testbattle
