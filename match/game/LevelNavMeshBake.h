#pragma once
// The navigation mesh a stand-alone level builds when its AI starts, made
// fresh (no baked file, no mesh made earlier): what the navmesh_bake tool
// writes into the resources and what the test compares them with.
#include <cstdint>
#include <string>

namespace game {

struct LevelNavMeshBake {
    std::string bytes;  // a baked file's; empty when the level built no mesh
    uint64_t key = 0;
    int polygons = 0;
    std::string error;
};

// Plays the level in a world of its own until its mesh is built.
LevelNavMeshBake BakeLevelNavMesh(const std::string& level, uint32_t seed);

}  // namespace game
