// A whole stand-alone level played headless, as tankgame's main job plays it:
// the server role, the level's AI enemies, the scripted player, 60 frames a
// second on the manual clock, from the load to victory or defeat. Reports
// game seconds per wall second (the goal is 1000 or more) and fails when a
// run of the same seed ends differently or prints other lines.
//
// Every run loads its level as a process's first would: the navigation mesh
// comes from the level's baked file, not from a mesh an earlier run made.
// The "fresh_mesh" runs beside them voxelise the mesh instead, as a level
// without a baked file does (the reference); they must print the same lines.
// The first-frame benchmarks time the start of a level up to the end of the
// first frame its AI drives in.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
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

// How a run gets its navigation mesh.
enum class Mesh { Baked, Fresh };

// A first load's mesh: the baked file read again, or a fresh build.
void ForgetMeshes(Mesh mesh) {
    engine::NavMesh::SetReadyMeshesUsed(false);
    engine::NavMesh::SetReadyMeshesUsed(mesh == Mesh::Baked);
}

Played PlayLevel(const std::string& level, uint32_t seed, Mesh mesh) {
    ForgetMeshes(mesh);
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

void BM_StandAloneLevel(benchmark::State& state, const char* level, Mesh mesh) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    std::string missing;
    if (!ComponentsRegistered(missing)) {
        state.SkipWithError(("component not registered: " + missing).c_str());
        return;
    }
    const Played reference = PlayLevel(level, 11, Mesh::Baked);
    if (!reference.ended) {
        state.SkipWithError("the level did not end");
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        const Played run = PlayLevel(level, 11, mesh);
        if (run.lines != reference.lines) {
            state.SkipWithError("the same seed played differently");
            return;
        }
        gameSeconds += run.gameSeconds;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_level"] = reference.gameSeconds;
    state.SetLabel(reference.lines.empty() ? "" : reference.lines.back());
    engine::NavMesh::SetReadyMeshesUsed(true);
}

// From the level's start to the end of the first frame its AI drives in (the
// frame that needs the navigation mesh).
void BM_FirstBattleFrame(benchmark::State& state, const char* level, Mesh mesh) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    std::string missing;
    if (!ComponentsRegistered(missing)) {
        state.SkipWithError(("component not registered: " + missing).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ForgetMeshes(mesh);
        {
            engine::World world;
            engine::WorldScope scope(world);
            StandAloneLevelRun run(world, {level, 11, true});
            state.ResumeTiming();
            if (!run.Start()) {
                state.SkipWithError(run.error().c_str());
                break;
            }
            int frame = 0;
            for (; frame < 60 * 30 && !engine::NavMesh::available(); ++frame) run.Tick(kFrame);
            state.PauseTiming();
            if (!engine::NavMesh::available()) {
                state.SkipWithError("the level's AI never started");
                break;
            }
            const bool wanted = mesh == Mesh::Baked;
            if ((engine::NavMesh::origin() == engine::NavMeshOrigin::Baked) != wanted) {
                state.SkipWithError(wanted ? "the level has no up-to-date baked mesh; run navmesh_bake"
                                           : "a fresh build was asked for");
                break;
            }
            state.counters["frames"] = frame;
        }
        state.ResumeTiming();
    }
    engine::NavMesh::SetReadyMeshesUsed(true);
}

BENCHMARK_CAPTURE(BM_StandAloneLevel, tutorial, "Game_SA_E1_0", Mesh::Baked)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, tutorial_fresh_mesh, "Game_SA_E1_0", Mesh::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, level_1, "Game_SA_E1_1", Mesh::Baked)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, level_1_fresh_mesh, "Game_SA_E1_1", Mesh::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, level_2, "Game_SA_E1_2", Mesh::Baked)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StandAloneLevel, level_2_fresh_mesh, "Game_SA_E1_2", Mesh::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstBattleFrame, level_1, "Game_SA_E1_1", Mesh::Baked)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstBattleFrame, level_1_fresh_mesh, "Game_SA_E1_1", Mesh::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
