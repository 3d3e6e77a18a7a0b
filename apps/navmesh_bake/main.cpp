// Bakes the navigation meshes of the stand-alone levels into the resources,
// so a level loads its mesh instead of voxelising its ground at start. Run it
// after changing a level scene (the test of baked meshes says when one is
// out of date): navmesh_bake [--resources DIR] [LEVEL ...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/GameLayers.h"
#include "engine/physics/NavMesh.h"
#include "engine/resources/Resources.h"
#include "match/game/LevelNavMeshBake.h"

namespace {

// Every stand-alone level a player can start.
const char* const kLevels[] = {"Game_SA_E1_0", "Game_SA_E1_1", "Game_SA_E1_2"};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path resources = GAME_RESOURCE_ROOT;
    std::vector<std::string> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--resources" && i + 1 < argc) {
            resources = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: navmesh_bake [--resources DIR] [LEVEL ...]\n"
                "Writes each level's navigation mesh to NavMeshes/LEVEL.navmesh under the resources\n"
                "(default: every stand-alone level).\n");
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "navmesh_bake: unknown option '%s' (try --help)\n", a.c_str());
            return 2;
        } else {
            levels.push_back(a);
        }
    }
    if (levels.empty()) levels.assign(std::begin(kLevels), std::end(kLevels));
    game::RegisterGameLayers();
    engine::Resources::SetRoot(resources);
    int failures = 0;
    for (const std::string& level : levels) {
        const game::LevelNavMeshBake bake = game::BakeLevelNavMesh(level, 1);
        if (bake.bytes.empty()) {
            std::fprintf(stderr, "navmesh_bake: %s: %s\n", level.c_str(), bake.error.c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path file = resources / (engine::NavMesh::BakedPath(level) + ".navmesh");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bake.bytes.data(), static_cast<std::streamsize>(bake.bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "navmesh_bake: %s could not be written\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %d polygons, %zu bytes, written to %s\n", level.c_str(), bake.polygons, bake.bytes.size(),
                    file.string().c_str());
    }
    return failures ? 1 : 0;
}
