// The projectile spawner's request on a stand-alone server: handing out an
// idle pooled shell from a pool shared by six owners, against the first shot
// of a type, which clones the preloaded template and spawns it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/life/Damage.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/BaseTankShell.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace {

using namespace game;

constexpr int kOwners = 6;
constexpr int kShellsPerOwner = 4;

struct Battle {
    Battle() {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        netcode::ServerOptions options;
        options.port = 0;
        options.acceptRemoteClients = false;
        world.Service<netcode::NetworkServer>().Listen(options);
        SourcesLoader::dicShells()[ExplosionObjectType::SS] =
            engine::Resources::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(ExplosionObjectType::SS));
        spawner = world.CreateEntity("ShellManager")->AddComponent<NetTankShellManager>();
        for (int i = 0; i < kOwners; ++i) owners.push_back(std::make_unique<netcode::LocalConnection>("owner"));
    }
    ~Battle() {
        world.Service<netcode::NetworkServer>().Shutdown();
        SourcesLoader::ResetCaches();
    }
    BaseTankShell* Request(netcode::NetworkConnection* owner) {
        const auto bytes = Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1000, {}, {0, 0, 12}});
        return dynamic_cast<BaseTankShell*>(
            spawner->CreateExplosionObject(ExplosionObjectType::SS, bytes, owner, nullptr, Damage{}));
    }
    engine::World world;
    engine::WorldScope scope{world};
    NetTankShellManager* spawner = nullptr;
    std::vector<std::unique_ptr<netcode::LocalConnection>> owners;
};

// The last owner's idle shell sits behind every other owner's in the pool.
void BM_ReusedShell(benchmark::State& state) {
    Battle battle;
    std::vector<BaseTankShell*> made;
    for (int s = 0; s < kShellsPerOwner; ++s)
        for (auto& owner : battle.owners) made.push_back(battle.Request(owner.get()));
    battle.world.AdvanceFrames(1);                                    // started: switched off until their frame
    for (BaseTankShell* shell : made) shell->waitToActivate = false;  // idle again
    for (auto _ : state) {
        BaseTankShell* shell = battle.Request(battle.owners.back().get());
        shell->waitToActivate = false;
        benchmark::DoNotOptimize(shell);
    }
}
BENCHMARK(BM_ReusedShell);

void BM_FirstShellOfAType(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<Battle>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(battle->Request(battle->owners.front().get()));
        state.PauseTiming();
        battle.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstShellOfAType);

}  // namespace
