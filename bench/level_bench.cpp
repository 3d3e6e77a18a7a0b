// A whole stand-alone level played headless, as tankgame's main job plays it:
// the server role, the level's AI enemies, the scripted player, 60 frames a
// second on the manual clock, from the load to victory or defeat. Reports
// game seconds per wall second (the goal is 500 or more) and fails when a
// run of the same seed ends differently or prints other lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/game/StandAloneLevelRun.h"

namespace {

using namespace game;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 1200;

// The components a level scene is made of; a program that dropped their
// registration would play nothing.
bool ComponentsRegistered(std::string& missing) {
    for (const char* name :
         {"GameOverDetector", "EnemyTanksSetter", "MissionMode", "ReviveRegion", "TankGroupRoot", "CubeBonus",
          "BushReginController", "NetTankBody", "NetGameController", "NetTankShellManager"})
        if (!engine::ComponentRegistry::Find(name)) {
            missing = name;
            return false;
        }
    return true;
}

struct Played {
    bool ended = false;
    double gameSeconds = 0;
    std::vector<std::string> lines;
};

Played PlayLevel(const std::string& level, uint32_t seed) {
    engine::World world;
    engine::WorldScope scope(world);
    StandAloneLevelRun run(world, {level, seed, true});
    Played out;
    if (!run.Start()) return out;
    for (int frame = 0; frame < kMaxFrames && !run.Ended(); ++frame) run.Tick(kFrame);
    out.ended = run.Ended();
    out.gameSeconds = world.time().time;
    out.lines = run.AllLines();
    return out;
}

void BM_StandAloneLevel(benchmark::State& state, const char* level) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    std::string missing;
    if (!ComponentsRegistered(missing)) {
        state.SkipWithError(("component not registered: " + missing).c_str());
        return;
    }
    const Played reference = PlayLevel(level, 11);
    if (!reference.ended) {
        state.SkipWithError("the level did not end");
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        const Played run = PlayLevel(level, 11);
        if (run.lines != reference.lines) {
            state.SkipWithError("the same seed played differently");
            return;
        }
        gameSeconds += run.gameSeconds;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_level"] = reference.gameSeconds;
    state.SetLabel(reference.lines.empty() ? "" : reference.lines.back());
}

BENCHMARK_CAPTURE(BM_StandAloneLevel, tutorial, "Game_SA_E1_0")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, level_1, "Game_SA_E1_1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, level_2, "Game_SA_E1_2")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
