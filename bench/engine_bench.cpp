// Per-frame cost of the engine loop: behaviours with an update hook, and
// routines waiting on timers that are not due.
#include <benchmark/benchmark.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Idle : public engine::Behaviour {};

engine::Routine LongWait() { co_await engine::WaitForSeconds{1e6f}; }

void BM_FrameWithUpdatingBehaviours(benchmark::State& state) {
    engine::World world;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::Entity::Create("e")->AddComponent<Spinner>();
    world.Tick(0.016);                     // starts
    for (auto _ : state) world.Tick(0.0);  // no physics step: the update walk alone
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Arg(10000);

void BM_FrameWithPendingRoutines(benchmark::State& state) {
    engine::World world;
    auto* owner = engine::Entity::Create("owner")->AddComponent<Idle>();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) owner->StartCoroutine(LongWait());
    world.Tick(0.016);
    for (auto _ : state) world.Tick(0.016);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithPendingRoutines)->Arg(10000);

}  // namespace
