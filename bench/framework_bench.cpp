// The managed update loop's walk: 10,000 registered objects, one walk of the
// pool per iteration. The walk must not allocate; the counter
// "allocs_per_walk" shows it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/BeManageredBehaviour.h"
#include "framework/core/BeManageredUpdateController.h"

namespace {

std::atomic<long> gAllocations{0};

class Counter : public game::BeManageredBehaviour {
public:
    int32_t weight = 0;
    int64_t ticks = 0;
    int32_t ExcuteWeight() const override { return weight; }
    void MUpdate() override { ++ticks; }
};

void BM_ManagedWalk10k(benchmark::State& state) {
    engine::World world;
    constexpr int kObjects = 10000;
    const int32_t weights[] = {1000, 100, 10, 5, 0};
    std::vector<Counter*> objects;
    for (int i = 0; i < kObjects; ++i) {
        auto* c = engine::Entity::Create("managed")->AddComponent<Counter>();
        c->weight = weights[i % 5];
        c->SetEnabled(false);  // register again with the weight set
        c->SetEnabled(true);
        objects.push_back(c);
    }
    auto* driver =
        engine::Entity::Find("BeManageredUpdateController")->GetComponent<game::BeManageredUpdateController>();
    driver->Update();  // warm up

    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        driver->Update();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_walk"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["objects"] = kObjects;
    state.SetItemsProcessed(state.iterations() * kObjects);
    benchmark::DoNotOptimize(objects.front()->ticks);
}
BENCHMARK(BM_ManagedWalk10k);

}  // namespace

// Counts every allocation of the program. Kept out of line so the compiler
// does not pair an inlined malloc with an inlined free.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
