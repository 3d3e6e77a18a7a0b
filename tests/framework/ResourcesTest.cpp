/*
 * Covers loading assets by path, at once or over several frames, and the building of path strings
 * for behaviour trees and effects. The fixture fills a temporary folder with one text and one
 * prefab and makes it the resource root, so the loading tests depend on no shipped asset.
 * Immediate loads report failure in the log, while asynchronous ones hand null to their callback
 * without logging. The path tests compare strings only and load nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"
#include "framework/core/QualityController.h"
#include "support/LogCapture.h"
#include "support/ScopedValue.h"
#include "support/TempDir.h"

namespace game {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Both files are written before the root is set. The module prefab is needed because
    // asynchronous loads run on an entity made from it, and the shipped one is out of reach while
    // the root points here.
    void SetUp() override {
        dir.Write("Text/Greeting.txt", "你好");
        dir.Write("System/Module.prefab", R"({ "name": "Module", "components": [ { "type": "ModuleRoot" } ] })");
        engine::Resources::SetRoot(dir.path());
    }
    void TearDown() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }

    testsupport::TempDir dir;
    engine::World world;
    testsupport::LogCapture engineLog;
};

TEST_F(ResourcesTest, LoadGivesTheAssetOrNullWithAnErrorNamingThePath) {
    // Asset paths are relative to the root and leave out the file extension.
    const auto* text = ResLoader::Load<engine::TextAsset>("Text/Greeting");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "你好");
    EXPECT_TRUE(engineLog.lines.empty());

    EXPECT_EQ(ResLoader::Load<engine::TextAsset>("Text/Missing"), nullptr);
    EXPECT_TRUE(engineLog.Contains("【Error】<color=red>资源加载内容出错：Text/Missing</color>"));
    // The file exists, but asking for it as another type gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(ResLoader::Load<engine::EntityTemplate>("Text/Greeting"), nullptr) << "a text is no template";
}

TEST_F(ResourcesTest, LoadAsyncHandsTheAssetOverOnALaterFrame) {
    const engine::TextAsset* got = nullptr;
    bool called = false;
    // The lambda writes to locals by reference, which works because the frames that run it are
    // advanced inside this test.
    ResLoader::LoadAsync<engine::TextAsset>("Text/Greeting", [&](engine::TextAsset* t) {
        called = true;
        got = t;
    });
    EXPECT_FALSE(called);
    // Three frames is an upper limit; the exact frame of delivery is left open.
    world.AdvanceFrames(3);
    ASSERT_TRUE(called);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->text(), "你好");
}

TEST_F(ResourcesTest, LoadAsyncGivesNullQuietlyForAMissingAssetOrAnotherType) {
    int nulls = 0;
    // Counts only calls that deliver null, so a callback that is never run would leave the total
    // short.
    ResLoader::LoadAsync<engine::TextAsset>("Text/Missing", [&](engine::TextAsset* t) { nulls += t == nullptr; });
    ResLoader::LoadAsync<engine::EntityTemplate>("Text/Greeting",
                                                 [&](engine::EntityTemplate* t) { nulls += t == nullptr; });
    // An empty callback is allowed: the load must run through without trying to call it.
    ResLoader::LoadAsync<engine::TextAsset>("Text/Greeting", nullptr);
    world.AdvanceFrames(3);
    EXPECT_EQ(nulls, 2);
    for (const auto& l : engineLog.lines) ADD_FAILURE() << "unexpected line: " << l.text;
}

TEST_F(ResourcesTest, LoadsRunOnTheModuleRoot) {
    ResLoader::LoadAsync<engine::TextAsset>("Text/Greeting", nullptr);
    // The host is the behaviour on the entity built from the prefab written in SetUp, which is why
    // its name is "Module".
    engine::Behaviour* host = ResLoader::go();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->entity().name(), "Module");
}

TEST(ResourcePathTest, BehaviourTreePathsFollowTheLevel) {
    struct Case {
        int level;
        const char* path;
    };
    // Below the training range, the hundreds give the folder and the remainder the index: 101 is
    // Level1, index 1. A level without a name of its own ends in its number, so 205 becomes
    // Level2/BTAI_5_205. Numbers from 10000 up go to the Training folder, where 12345 has no
    // special name and stands as it is.
    const Case cases[] = {
        {0, "11AI/Level0/BTAI_0_Simple"},   {101, "11AI/Level1/BTAI_1_DodgePVPAI"}, {300, "11AI/Level3/BTAI_0_Crazy"},
        {10000, "11AI/Training/Training0"}, {10001, "11AI/Training/Training1"},     {205, "11AI/Level2/BTAI_5_205"},
        {12345, "11AI/Training/12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ResourcePath::GetBTAIPath(c.level), c.path);
    }
    EXPECT_EQ(ResourcePath::GetBTAIPath(BTAILevel::Chasing), "11AI/Level2/BTAI_0_Chasing");
}

TEST(ResourcePathTest, EffectNamesCarryTheQualityLevel) {
    engine::World world;
    {
        // The old level returns when the block ends, so the second value is not stacked on the
        // first. The names are put together at each call and follow the level at that moment.
        const testsupport::ScopedValue low(QualityController::currentLevel(), 0);
        EXPECT_EQ(ResourcePath::MissileTrailFXName(), "MissileTrailFX_0");
        EXPECT_EQ(ResourcePath::LandMineFXName(), "LandMineFX_0");
    }
    const testsupport::ScopedValue middle(QualityController::currentLevel(), 1);
    EXPECT_EQ(ResourcePath::TankShellExplosionFXName(), "TankShellExplosionFX_1");
    EXPECT_EQ(ResourcePath::BombExplosionFXName(), "BombExplosionFX_1");
}

}  // namespace
}  // namespace game
