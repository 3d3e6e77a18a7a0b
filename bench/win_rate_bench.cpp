// How often the AI-driven player tank wins each shipped stand-alone level
// (training, which cannot be won, aside): seeds 1 to 50 of each level, played
// headless to their end on the manual clock as tankgame plays them, once with
// the player's own tree and once with the enemies' smart tree it had before.
// Reports the wins per level; the goal is that the player's tree wins every
// level on at least half of the seeds, and a run below it fails loudly.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/game/StandAloneLevelRun.h"

namespace {

using namespace game;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 1200;
constexpr uint32_t kFirstSeed = 1;
constexpr uint32_t kLastSeed = 50;
constexpr const char* kSmartTree = "11AI/BTRoot_SmartTankAI";

struct Tally {
    int wins = 0;
    int defeats = 0;
    int unended = 0;
    double gameSeconds = 0;
};

bool Play(const std::string& level, uint32_t seed, const char* tree, Tally& tally, std::string& error) {
    engine::World world;
    engine::WorldScope scope(world);
    StandAloneLevelRun run(world, {level, seed, true});
    run.SetPlayerTree(tree);
    if (!run.Start()) {
        error = run.error();
        return false;
    }
    for (int frame = 0; frame < kMaxFrames && !run.Ended(); ++frame) run.Tick(kFrame);
    if (!run.Ended()) ++tally.unended;
    else if (run.Won()) ++tally.wins;
    else ++tally.defeats;
    tally.gameSeconds += run.GameTime();
    return true;
}

void BM_WinRate(benchmark::State& state, const char* level, const char* tree) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    for (const char* name : {"GameOverDetector", "EnemyTanksSetter", "BTTankController", "BTFireWhenReady",
                             "BTKeepDistance", "BTRetreat", "BTIfHealthBelow", "BTIfBonusCubeLeft"})
        if (!engine::ComponentRegistry::Find(name)) {
            state.SkipWithError((std::string("component not registered: ") + name).c_str());
            return;
        }
    Tally tally;
    for (auto _ : state) {
        tally = {};
        for (uint32_t seed = kFirstSeed; seed <= kLastSeed; ++seed) {
            std::string error;
            if (!Play(level, seed, tree, tally, error)) {
                state.SkipWithError(("the level did not start: " + error).c_str());
                return;
            }
        }
    }
    const int seeds = static_cast<int>(kLastSeed - kFirstSeed + 1);
    state.counters["wins"] = tally.wins;
    state.counters["defeats"] = tally.defeats;
    state.counters["unended"] = tally.unended;
    state.counters["game_s_per_level"] = tally.gameSeconds / seeds;
    const std::string figure = std::to_string(tally.wins) + " of " + std::to_string(seeds) + " seeds won";
    state.SetLabel(figure);
    if (std::string(tree) == StandAloneLevelRun::kPlayerTree && tally.wins * 2 < seeds)
        state.SkipWithError(("below the goal of half the seeds: " + figure).c_str());
}

BENCHMARK_CAPTURE(BM_WinRate, tutorial_player_tree, "Game_SA_E1_0", StandAloneLevelRun::kPlayerTree)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WinRate, level_1_player_tree, "Game_SA_E1_1", StandAloneLevelRun::kPlayerTree)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WinRate, level_2_player_tree, "Game_SA_E1_2", StandAloneLevelRun::kPlayerTree)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WinRate, tutorial_smart_tree, "Game_SA_E1_0", kSmartTree)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WinRate, level_1_smart_tree, "Game_SA_E1_1", kSmartTree)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WinRate, level_2_smart_tree, "Game_SA_E1_2", kSmartTree)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
