// Per-frame cost of the engine loop: behaviours with an update hook (beside a
// plain loop of virtual calls over as many heap objects, the floor the walk
// is measured against), a frame of a world with nothing in it, and routines
// waiting on timers that are not due. Goals: the walk at most 4 ns per
// behaviour, the empty frame at most 20 ns.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i) spinners.push_back(engine::Entity::Create("e")->AddComponent<Spinner>());
    world.Tick(0.016);                     // starts
    for (auto _ : state) world.Tick(0.0);  // no physics step: the update walk alone
    for (const Spinner* s : spinners)
        if (s->ticks != static_cast<int>(state.iterations()) + 1) {
            state.SkipWithError("a behaviour missed an update");
            return;
        }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Arg(10000);

// The reference: one virtual call per object, objects allocated one by one
// in order, each about as large as a behaviour.
struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
struct PlainSpinner final : Plain {
    int ticks = 0;
    char payload[sizeof(Spinner) - sizeof(void*) - sizeof(int)] = {};
    void Update() override { ++ticks; }
};

void BM_PlainVirtualCallLoop(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Plain>> objects;
    for (size_t i = 0; i < count; ++i) objects.push_back(std::make_unique<PlainSpinner>());
    std::vector<Plain*> walk;
    for (auto& o : objects) walk.push_back(o.get());
    for (auto _ : state) {
        for (Plain* p : walk) p->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_PlainVirtualCallLoop)->Arg(10000);

void BM_EmptyWorldFrame(benchmark::State& state) {
    engine::World world;
    world.Tick(0.016);
    for (auto _ : state) world.Tick(0.0);
}
BENCHMARK(BM_EmptyWorldFrame);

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
