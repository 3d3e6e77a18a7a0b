#include "match/game/LevelNavMeshBake.h"

#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
#include "match/game/StandAloneLevelRun.h"

namespace game {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 30;  // the enemies start within the level's first seconds

// Ready meshes off for one bake, back on after it, even when it throws.
class FreshBuilds {
public:
    FreshBuilds() { engine::NavMesh::SetReadyMeshesUsed(false); }
    ~FreshBuilds() { engine::NavMesh::SetReadyMeshesUsed(true); }
    FreshBuilds(const FreshBuilds&) = delete;
    FreshBuilds& operator=(const FreshBuilds&) = delete;
};

}  // namespace

LevelNavMeshBake BakeLevelNavMesh(const std::string& level, uint32_t seed) {
    LevelNavMeshBake out;
    const FreshBuilds fresh;
    engine::World world;
    engine::WorldScope scope(world);
    StandAloneLevelRun run(world, {level, seed, true});
    if (!run.Start()) {
        out.error = run.error();
        return out;
    }
    for (int frame = 0; frame < kMaxFrames && !engine::NavMesh::available() && !run.Ended(); ++frame) run.Tick(kFrame);
    if (!engine::NavMesh::available()) {
        out.error = "the level built no navigation mesh";
        return out;
    }
    out.bytes = engine::NavMesh::Baked();
    out.key = engine::NavMesh::key();
    out.polygons = engine::NavMesh::polygonCount();
    return out;
}

}  // namespace game
