// The behaviour-tree AI's cost per fixed step for 6 tanks: the third level
// (its enemies and the AI-driven player) topped up to six with enemies on
// the hardest tree, navigation paths on the level's own ground. Each iteration
// plays one frame untimed and then times one more tick of every tank's
// controller, so the figure is the AI alone (µs per step for all 6).
// Fails when the trees or the navigation mesh are missing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
#include "engine/resources/Resources.h"
#include "framework/tools/ResLoader.h"
#include "match/ai/BTNode.h"
#include "match/ai/BTTankController.h"
#include "match/game/StandAloneLevelRun.h"

namespace {

using namespace game;

constexpr double kFrame = 1.0 / 60.0;
constexpr size_t kTanks = 6;

void BM_AIStep(benchmark::State& state) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    engine::World world;
    engine::WorldScope scope(world);
    StandAloneLevelRun run(world, {"Game_SA_E1_2", 5, true});
    if (!run.Start()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    for (int frame = 0; frame < 60 && !run.Ended(); ++frame) run.Tick(kFrame);
    const size_t present = engine::Entity::FindObjectsOfType<BTTankController>().size();
    const engine::Vector3 spots[] = {{135, 0.05f, 170}, {165, 0.05f, 170}, {150, 0.05f, 185}, {135, 0.05f, 185}};
    for (size_t i = 0; present + i < kTanks && i < std::size(spots); ++i) {
        const engine::Vector3 at = spots[i];
        engine::Entity* extra = ResLoader::LoadAndInstantiate("0Tanks/E1");
        if (!extra) {
            state.SkipWithError("no tank template 0Tanks/E1");
            return;
        }
        extra->transform().SetPosition(at);
        if (auto* life = extra->GetComponent<BaseLifeObject>()) {
            life->SetTeamID(1);
            life->SetControledByPlayer(false);
        }
        extra->AddComponent<BTTankController>()->fallbackLevel = BTAILevel::Crazy;
    }
    for (int frame = 0; frame < 30; ++frame) run.Tick(kFrame);
    std::vector<engine::Handle<BTTankController>> ais;
    for (BTTankController* ai : engine::Entity::FindObjectsOfType<BTTankController>()) ais.emplace_back(ai);
    if (ais.size() < kTanks) {
        state.SkipWithError(("expected 6 AI tanks, found " + std::to_string(ais.size())).c_str());
        return;
    }
    for (const auto& ai : ais)
        if (!ai->rootNode) {
            state.SkipWithError("an AI tank has no tree");
            return;
        }
    if (!engine::NavMesh::available()) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    for (auto _ : state) {
        if (run.Ended()) {
            state.SkipWithError("the level ended during the measurement");
            return;
        }
        run.Tick(kFrame);
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& ai : ais)
            if (ai) ai->MFixedUpdate();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["tanks"] = static_cast<double>(ais.size());
}

BENCHMARK(BM_AIStep)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1500);

}  // namespace
