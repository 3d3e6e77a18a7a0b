// The host's whole step in the six-player team fight: the host (with its
// own player) and five remote clients, each an engine world in this process
// over loopback ENet, every tank driven by its AI on its holder, as
// `tankgame --host` and `--join` play it. Each iteration steps the clients
// untimed, then times one host tick of one fixed step (physics, the host's
// AI, projectiles, the match and the netcode to five clients): µs per step.
// Fails when a player is not seated or the match does not reach play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResLoader.h"
#include "match/ai/BTTankController.h"
#include "match/game/LocalBattleLogin.h"
#include "match/game/NetGameController.h"
#include "match/network/LocalHostAdmission.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace {

using namespace game;

constexpr int kPlayers = 6;
constexpr const char* kScene = "Game_OL_3";
constexpr const char* kPassword = "bench-only-password";

struct Peer {
    engine::World world;
    TankNetWorkManager* manager = nullptr;
    engine::Subscription drive;

    explicit Peer(int id) {
        engine::WorldScope scope(world);
        LocalBattleLogin::SetUpPlayer(id, "Player " + std::to_string(id), kPassword);
        // Booted as the app boots: the start scene's loader fills the tank
        // and shell templates over a few frames.
        engine::SceneManager::LoadScene(engine::SceneManager::GetSceneNameByBuildIndex(0));
        for (int i = 0; i < 600 && !(SourcesLoader::AllTanksLoaded() && SourcesLoader::AllShellsLoaded()); ++i)
            world.Tick(0.02);
        manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
        manager->onlineScene = kScene;
        // The local player's tank is driven by its AI, as in the app.
        drive = BaseCampObject::onStartLocalPlayer(world).Subscribe([](BaseCampObject& player) {
            if (!player.GetComponent<BTTankController>()) player.entity().AddComponent<BTTankController>();
        });
    }
    ~Peer() {
        engine::WorldScope scope(world);
        drive.Reset();
        manager->StopHost();
    }
};

void BM_HostStep(benchmark::State& state) {
    const double step = 0.02;  // one fixed step per tick
    // Once, before any peer loads: setting the root again drops what was loaded.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    Peer host(1);
    std::vector<std::unique_ptr<Peer>> clients;
    {
        engine::WorldScope scope(host.world);
        std::vector<LocalHostAdmission::Account> accounts;
        for (int id = 1; id <= kPlayers; ++id) accounts.push_back({id, kPassword});
        LocalHostAdmission::Install(accounts);
        host.manager->SetNetworkPort(0);
        if (!host.manager->ApiStartHost()) {
            state.SkipWithError("the host did not start");
            return;
        }
    }
    const auto tickAll = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            host.world.Tick(step);
            for (auto& c : clients) c->world.Tick(step);
        }
    };
    tickAll(10);
    for (int id = 2; id <= kPlayers; ++id) {
        clients.push_back(std::make_unique<Peer>(id));
        Peer& c = *clients.back();
        engine::WorldScope scope(c.world);
        if (auto* e1 = ResLoader::Load<engine::EntityTemplate>("0Tanks/E1"))
            c.world.Service<netcode::NetworkClient>().RegisterPrefab(*e1);
        c.manager->networkAddress = "127.0.0.1";
        c.manager->SetNetworkPort(host.world.Service<netcode::NetworkServer>().port());
        c.manager->ApiStartClient_Online();
    }
    const auto seated = [&] {
        engine::WorldScope scope(host.world);
        return static_cast<int>(NetGameController::playersEntityPool().size());
    };
    for (int i = 0; i < 3000 && seated() < kPlayers; ++i) tickAll(1);
    if (seated() < kPlayers) {
        state.SkipWithError(("only " + std::to_string(seated()) + " players were seated").c_str());
        return;
    }
    NetGameController* controller = nullptr;
    {
        engine::WorldScope scope(host.world);
        controller = NetGameController::instance();
        if (!controller || !controller->WantGamePlayMode()) {
            state.SkipWithError("the team scene has no mode");
            return;
        }
        controller->StartGamePlayMode(controller->WantGamePlayMode());
    }
    for (int i = 0; i < 600 && controller->State() != GameState::InGame; ++i) tickAll(1);
    tickAll(100);  // the tanks are on the move and shooting
    if (controller->State() != GameState::InGame) {
        state.SkipWithError("the match did not reach play");
        return;
    }
    {
        engine::WorldScope scope(host.world);
        if (!SourcesLoader::AllShellsLoaded()) {
            state.SkipWithError("the shell templates did not load");
            return;
        }
    }
    int shots = 0;
    const engine::Subscription heard =
        FlyerExplosionObject::onFlyerObjectInit(host.world).Subscribe([&](FlyerExplosionObject&) { ++shots; });
    for (auto _ : state) {
        for (auto& c : clients) c->world.Tick(step);
        const auto t0 = std::chrono::steady_clock::now();
        host.world.Tick(step);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["tanks"] = seated();
    state.counters["shells"] = shots;
    if (shots == 0) state.SkipWithError("no shell was fired: the step measured no projectiles");
}

// 3000 steps: a minute of play, inside the 180 s match.
BENCHMARK(BM_HostStep)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

}  // namespace
