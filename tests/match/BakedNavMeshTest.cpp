// The navigation meshes baked into the resources are the ones the levels
// would build: a fresh build of each level's colliders gives the same bytes,
// and a level plays on its baked mesh whatever its seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
#include "engine/resources/Resources.h"
#include "match/game/LevelNavMeshBake.h"
#include "match/game/StandAloneLevelRun.h"

namespace game {
namespace {

std::string BakedFile(const std::string& level) {
    const std::filesystem::path file =
        std::filesystem::path(GAME_RESOURCE_ROOT) / (engine::NavMesh::BakedPath(level) + ".navmesh");
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class BakedNavMeshTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }
};

TEST_P(BakedNavMeshTest, TheBakedMeshIsAFreshBuildOfTheLevel) {
    const std::string level = GetParam();
    const std::string baked = BakedFile(level);
    ASSERT_FALSE(baked.empty()) << "no baked mesh for " << level << "; run navmesh_bake";
    const LevelNavMeshBake fresh = BakeLevelNavMesh(level, 1);
    ASSERT_FALSE(fresh.bytes.empty()) << fresh.error;
    EXPECT_TRUE(fresh.bytes == baked) << "the baked mesh of " << level << " is out of date; run navmesh_bake";
}

TEST_P(BakedNavMeshTest, EverySeedPlaysOnTheBakedMesh) {
    const std::string level = GetParam();
    const LevelNavMeshBake fresh = BakeLevelNavMesh(level, 1);
    ASSERT_FALSE(fresh.bytes.empty()) << fresh.error;
    for (uint32_t seed : {1u, 3u, 11u}) {
        SCOPED_TRACE(seed);
        engine::World world;
        engine::WorldScope scope(world);
        StandAloneLevelRun run(world, {level, seed, true});
        ASSERT_TRUE(run.Start()) << run.error();
        for (int frame = 0; frame < 60 * 30 && !engine::NavMesh::available(); ++frame) run.Tick(1.0 / 60.0);
        ASSERT_TRUE(engine::NavMesh::available());
        EXPECT_EQ(engine::NavMesh::key(), fresh.key) << "the same colliders";
        // a mesh made earlier in this process would be one read from the file
        EXPECT_EQ(engine::NavMesh::origin(), engine::NavMeshOrigin::Baked);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BakedNavMeshTest, ::testing::Values("Game_SA_E1_0", "Game_SA_E1_1", "Game_SA_E1_2"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace game
