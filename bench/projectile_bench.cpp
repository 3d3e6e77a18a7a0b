// One shot of a pooled shell on a stand-alone server: the command, the launch
// in the next physics step and the explosion; against making, spawning and
// destroying a fresh shell per shot, which reuse replaces.
#include <benchmark/benchmark.h>

#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/BaseTankShell.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace {

using namespace game;

// Times a shell's shot on a server that listens without remote clients. Both benchmarks run the
// same sequence of command, one world frame and explosion; the pooled one repeats it on a single
// shell, while the other also creates and destroys a shell in each iteration. The command has to
// come before the frame, since it names the frame that follows.
constexpr double kStep = 0.02;

struct StandAlone {
    StandAlone() {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);  // the shells' launch sound
        netcode::ServerOptions options;
        options.port = 0;
        options.acceptRemoteClients = false;
        world.Service<netcode::NetworkServer>().Listen(options);
        engine::Physics::SetGravity({0, 0, 0});
        engine::Entity* clock = engine::Entity::Create("NetFrame");
        clock->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/NetFrame");
        clock->AddComponent<NetFrame>();
    }
    ~StandAlone() { world.Service<netcode::NetworkServer>().Shutdown(); }
    BaseTankShell* Shell() {
        engine::Entity* e = engine::Entity::Create("SS(Clone)");
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/Shell");
        auto* body = e->AddComponent<engine::Rigidbody>();
        auto* sphere = e->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.1f);
        auto* shell = e->AddComponent<BaseTankShell>();
        // Both references are filled in before Spawn, so the shell already has its body and
        // collider when the server takes it on.
        shell->rigidBody = body;
        shell->colider = sphere;
        world.Service<netcode::NetworkServer>().Spawn(*e);
        return shell;
    }
    std::vector<uint8_t> NextCommand() const {
        // One frame ahead of the clock, so the single frame advanced after the command is the one
        // it names.
        return Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1, {}, {0, 0, 12}});
    }
    engine::World world;
    // Declared after world, so it is set up once the world exists and ends before it; both are
    // ready when the constructor's body runs.
    engine::WorldScope scope{world};
};

void BM_PooledShot(benchmark::State& state) {
    StandAlone battle;
    BaseTankShell* shell = battle.Shell();
    // Takes the new shell through its first frame outside the timed loop.
    battle.world.AdvanceFrames(1, kStep);
    for (auto _ : state) {
        shell->InitBytesCommandAndDamSource(battle.NextCommand(), nullptr);
        battle.world.AdvanceFrames(1, kStep);
        shell->TriggerExplosion();
    }
}
BENCHMARK(BM_PooledShot);

void BM_FreshShellPerShot(benchmark::State& state) {
    StandAlone battle;
    for (auto _ : state) {
        BaseTankShell* shell = battle.Shell();
        shell->InitBytesCommandAndDamSource(battle.NextCommand(), nullptr);
        battle.world.AdvanceFrames(1, kStep);
        shell->TriggerExplosion();
        // Part of the timed cost, and it keeps used shells from piling up in the world over the
        // iterations.
        battle.world.Destroy(&shell->entity());
    }
}
BENCHMARK(BM_FreshShellPerShot);

}  // namespace
