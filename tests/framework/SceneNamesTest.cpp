/*
 * Checks what the game reads from a scene's name and from its gravity: the scene type, the tank
 * and index of a stand-alone level, and the configuration values that depend on them. Some tests
 * pass a name straight to the classifier; the fixture instead writes a small scene file, loads it
 * and asks about the active scene. The remaining tests cover spring velocity, a body put to sleep
 * on creation and the number of properties per tank class.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/Entity.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Config.h"
#include "framework/core/SleepOnAwake.h"
#include "framework/core/TankBaseSceneController.h"
#include "support/TempDir.h"

namespace game {
namespace {

using Scenes = TankBaseSceneController;

TEST(SceneTypeTest, TheFirstMatchingRuleOfTheNameGivesTheType) {
    struct Case {
        const char* name;
        TankSceneType type;
    };
    // Order matters where a name fits several rules: "Game_SA_Training" also carries the
    // stand-alone prefix but must come out as Training. The prefix may stand inside a full path,
    // and a name that fits no rule falls back to StartScene, as "ConstructScene" does although it
    // resembles the test scene.
    const Case cases[] = {
        {"0Start", TankSceneType::StartScene},
        {"1Home", TankSceneType::HomeScene},
        {"Game_OL_3", TankSceneType::GameOnLine},
        {"Assets/Scenes/Online/Game_OL_12.scene", TankSceneType::GameOnLine},
        {"Game_SA_Training", TankSceneType::Training},
        {"ConstructTestScene", TankSceneType::Training},
        {"Game_SA_E2_3", TankSceneType::GameStandAlone},
        {"Game_SHOW_T40", TankSceneType::ShowSkill},
        {"ConstructScene", TankSceneType::StartScene},
        {"Anything", TankSceneType::StartScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scenes::GetSceneType(c.name), c.type);
    }
}

// Scenes named as the game names them, under a temporary resource root.
class ActiveSceneTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(dir.path()); }
    void TearDown() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }
    // Writes a scene with the given gravity, loads it and confirms that it is active straight
    // away. A failed ASSERT here returns from this helper only, so the calling test runs on.
    void Enter(const std::string& name, float gravityY = -38) {
        dir.Write("Scenes/" + name + ".scene",
                  R"({ "settings": { "gravity": [0, )" + std::to_string(gravityY) + R"(, 0] }, "entities": [] })");
        engine::Resources::SetRoot(dir.path());  // index the new file
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        ASSERT_EQ(Scenes::GetCurrentSceneName(), name);
    }

    testsupport::TempDir dir;
    engine::World world;
};

TEST_F(ActiveSceneTest, AStandAloneLevelNamesItsTankAndIndex) {
    Enter("Game_SA_E2_3");
    EXPECT_EQ(Scenes::GetSceneType(), TankSceneType::GameStandAlone);
    EXPECT_EQ(Scenes::GetGameSceneType(), GameSceneType::StandAlone);
    // The name splits after its prefix into tank and index: "E2_3" gives E2 and 3.
    EXPECT_EQ(Scenes::GetCurrentStandAloneSceneIndex(), 3);
    EXPECT_EQ(Scenes::GetCurrentStandAloneSceneStageIndex(), TankType::E2);
    EXPECT_EQ(Scenes::GetStandAloneSceneTankType(), TankType::E2);
    EXPECT_EQ(Scenes::GetCurrentSceneNameSimple(), "E2_3");
    // One match in the list is enough.
    EXPECT_TRUE(Scenes::IsSceneType({TankSceneType::Training, TankSceneType::GameStandAlone}));
    EXPECT_FALSE(Scenes::IsSceneType({TankSceneType::GameOnLine}));
    EXPECT_EQ(Config::TurretFrameDelay(), 0);
}

TEST_F(ActiveSceneTest, TankTypesReadByNumberToo) {
    // The tank part may also be the type's number, here 2008.
    Enter("Game_SA_2008_1");
    EXPECT_EQ(Scenes::GetStandAloneSceneTankType(), TankType::KongFuTank);
}

TEST_F(ActiveSceneTest, AMalformedStandAloneNameIsLevelZeroOfE1) {
    // Both parts of these names are unreadable, and the defaults replace them. Parsing is strict:
    // lower-case "e2" is not E2, "7x" is not 7, and 9999 is a number but no known tank type.
    for (const char* name : {"Game_SA_X9_abc", "Game_SA_", "Game_SA_e2_7x", "Game_SA_9999_x"}) {
        SCOPED_TRACE(name);
        Enter(name);
        EXPECT_EQ(Scenes::GetCurrentStandAloneSceneIndex(), 0);
        EXPECT_EQ(Scenes::GetCurrentStandAloneSceneStageIndex(), TankType::E1);
        EXPECT_EQ(Scenes::GetStandAloneSceneTankType(), TankType::E1);
    }
}

TEST_F(ActiveSceneTest, TrainingAndTheEditorsTestScene) {
    Enter("Game_SA_Training");
    EXPECT_EQ(Scenes::GetSceneType(), TankSceneType::Training);
    EXPECT_EQ(Scenes::GetGameSceneType(), GameSceneType::StandAlone);
    EXPECT_EQ(Scenes::GetCurrentStandAloneSceneIndex(), 0);
    EXPECT_EQ(Config::TurretFrameDelay(), 1);

    // The two classifications are separate: this scene shares the Training type with the one
    // above, yet does not count as a game scene.
    Enter("ConstructTestScene");
    EXPECT_EQ(Scenes::GetSceneType(), TankSceneType::Training);
    EXPECT_EQ(Scenes::GetGameSceneType(), GameSceneType::NotGameScene);
    EXPECT_EQ(Config::TurretFrameDelay(), 1);

    Enter("Game_OL_4");
    EXPECT_EQ(Scenes::GetGameSceneType(), GameSceneType::OnLine);
    EXPECT_EQ(Scenes::GetCurrentSceneNameSimple(), "4");
    EXPECT_EQ(Config::TurretFrameDelay(), 1);
}

TEST_F(ActiveSceneTest, OnlineScenesAreTheBuildsOnlineMapsInBuildOrder) {
    // The expected order is that of the list and not alphabetical, so Game_OL_2 stays ahead of
    // Game_OL_1. No scene has to be loaded for this.
    engine::SceneManager::SetBuildList({"0Start", "Game_OL_2", "1Home", "Game_SA_E1_0", "Game_OL_1"});
    EXPECT_EQ(Scenes::OnlineScenes(), (std::vector<std::string>{"Game_OL_2", "Game_OL_1"}));
}

TEST_F(ActiveSceneTest, GravityScaledValuesFollowTheScenesGravity) {
    struct Case {
        float gravityY, multiply, springUp, mortar;
    };
    // The numbers fit a strength g taken from the vertical gravity: the multiplier is 0.025 g and
    // the spring 0.65 g, with g at least 18. Thus 38 gives 0.95 and 24.7, while 8 is raised to 18
    // and gives 0.45 and 11.7. The mortar speed fits 14 * sqrt(g / 38) with the real g, so 8 gives
    // about 6.4236.
    const Case cases[] = {
        {-38, 0.95f, 24.7f, 14.0f},
        {-8, 0.45f, 11.7f, 6.4236f},  // the floor of 18 applies to the spring, not the mortar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravityY);
        // The gravity becomes part of the name, Game_OL_38 and Game_OL_8, so each case loads a
        // scene file of its own.
        Enter("Game_OL_" + std::to_string(static_cast<int>(-c.gravityY)), c.gravityY);
        EXPECT_NEAR(Config::FixedAddVelMultiply(), c.multiply, 1e-5);
        // (3, 0, 4) has length 5, so its direction is (0.6, 0, 0.8); the horizontal speed of 7
        // then gives 4.2 and 5.6.
        const engine::Vector3 v = Config::GetSpringChangeVelocityByForwardVec({3, 0, 4});
        EXPECT_NEAR(v.x, 7 * 0.6f, 1e-5);
        EXPECT_NEAR(v.y, c.springUp, 1e-4);
        EXPECT_NEAR(v.z, 7 * 0.8f, 1e-5);
        EXPECT_NEAR(Config::SpringChanged().y, c.springUp, 1e-4);
        EXPECT_NEAR(Config::MortarShellSpeed(), c.mortar, 1e-3);
    }
}

TEST(ConfigTest, SpringVelocityIgnoresTheVerticalPartOfTheForwardVector) {
    engine::World world;
    // With the vertical part removed nothing is left to normalise, and the result must be zero and
    // not a division by zero length.
    const engine::Vector3 up = Config::GetSpringChangeVelocityByForwardVec(engine::Vector3::up);
    EXPECT_EQ(up.x, 0);
    EXPECT_EQ(up.z, 0);
    // The vertical part has to go before the vector is normalised. Done the other way round, (0,
    // -5, 1) would keep only about a fifth of the horizontal speed.
    const engine::Vector3 tilted = Config::GetSpringChangeVelocityByForwardVec({0, -5, 1});
    const engine::Vector3 flat = Config::GetSpringChangeVelocityByForwardVec({0, 0, 1});
    EXPECT_EQ(tilted, flat);
}

TEST(ConfigTest, SleepOnAwakeRestsTheBodyUntilMadeDynamic) {
    engine::World world;
    engine::Entity* prop = engine::Entity::Create("crate");
    auto* body = prop->AddComponent<engine::Rigidbody>();
    // Takes effect during AddComponent, as the next check shows, so the body must already be on
    // the entity.
    auto* sleeper = prop->AddComponent<SleepOnAwake>();
    EXPECT_TRUE(body->IsSleeping());
    world.AdvanceFrames(3);
    EXPECT_TRUE(body->IsSleeping()) << "no gravity pull while asleep";
    // Made kinematic first, so that the call below has something to undo.
    body->SetIsKinematic(true);
    sleeper->SetNotKinematicObject();
    EXPECT_FALSE(body->isKinematic());
}

TEST(ConfigTest, PropertyCountFollowsTheTankClass) {
    struct Case {
        TankType type;
        int count;
    };
    // The limits belong to the lower class: 1000 still has 4 properties and 2000 still has 5. The
    // casts allow testing them as plain numbers.
    const Case cases[] = {
        {TankType::E1, 4},       {TankType::E101, 4},       {static_cast<TankType>(1000), 4},
        {TankType::T1, 5},       {TankType::T1500, 5},      {static_cast<TankType>(2000), 5},
        {TankType::FireTank, 6}, {TankType::KongFuTank, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(Config::TankPropertyCount(c.type), c.count);
    }
}

}  // namespace
}  // namespace game
