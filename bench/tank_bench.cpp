// The fixed-step cost of a battle's tanks: six held tanks driving in circles
// (turning, moving and recording each step) and six replayed tanks fed the
// holders' records two frames behind, on a stand-alone server with its frame
// clock. One iteration is one physics step of the whole world, so the time
// per iteration is the cost per step, in microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace {

using namespace game;

class BenchTank : public NetTankBody {
public:
    bool CanMove() override { return true; }
};

constexpr int kTanks = 6;
constexpr double kStep = 0.02;

BenchTank* Spawn(netcode::NetworkServer& server, engine::World& world, engine::Vector3 pos, bool held) {
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/Tank");
    e->transform().SetPosition(pos);
    auto* tank = e->AddComponent<BenchTank>();
    tank->lostLocalControl = !held;
    server.Spawn(*e);
    world.Tick(0);
    return tank;
}

void BM_TankFixedStep(benchmark::State& state) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    auto world = std::make_unique<engine::World>();
    engine::WorldScope scope(*world);
    auto& server = world->Service<netcode::NetworkServer>();
    netcode::ServerOptions options;
    options.port = 0;
    options.acceptRemoteClients = false;
    server.Listen(options);
    engine::Entity* clock = engine::Entity::Create("NetFrame");
    clock->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/NetFrame");
    clock->AddComponent<NetFrame>();
    server.Spawn(*clock);

    std::vector<BenchTank*> holders, replayed;
    std::vector<engine::Subscription> feeds;
    for (int i = 0; i < kTanks; ++i) {
        holders.push_back(Spawn(server, *world, {static_cast<float>(i) * 10, 0, 0}, true));
        replayed.push_back(Spawn(server, *world, {static_cast<float>(i) * 10, 0, 0}, false));
        BenchTank* mirror = replayed.back();
        feeds.push_back(holders.back()->onMovementSent.Subscribe(
            [mirror](const FrameMovementElement& r, int) { mirror->AddControlListInfo(r); }));
    }
    int step = 0;
    for (auto _ : state) {
        const float a = static_cast<float>(step++) * 0.05f;
        for (BenchTank* t : holders) t->ApplyMoveTowards({std::sin(a), std::cos(a)});
        world->AdvanceFrames(1, kStep);
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(replayed.front()->transform().position());
    server.Shutdown();
}

BENCHMARK(BM_TankFixedStep)->Name("FixedStep/6Held6Replayed")->Unit(benchmark::kMicrosecond);

}  // namespace
