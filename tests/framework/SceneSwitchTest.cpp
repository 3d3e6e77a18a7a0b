/*
 * Follows a scene change from the closing curtain through the load to the opening curtain, and
 * checks how competing speed changes set the time scale. The fixture builds small scenes around
 * the shipped curtain prefab, starts in scene A and records the names announced after later loads.
 * Tests ask for a change, step the world in fixed frames and look at the state between the stages.
 * One of them goes through the battle manager, which starts a server and loads the level itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/core/TimeSpeedController.h"
#include "match/network/TankNetWorkManager.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

constexpr double kFrame = 0.05;  // the shipped curtain fades in 0.3 s

// Puts the curtain and one controller into a scene; the argument must be a complete JSON object,
// as it is pasted into the entity list.
std::string SceneWith(const std::string& controller) {
    return R"({ "entities": [ { "template": "System/BlackImage" }, )" + controller + " ] }";
}
const std::string kController = R"({ "name": "Scene", "components": [ { "type": "BaseSceneController" } ] })";
// The flag leaves the curtain closed after the load until the scene says that its content is
// ready.
const std::string kKeepingController =
    R"({ "name": "Scene", "components": [ { "type": "BaseSceneController", "dontCloseBlackTransitionViewAfterLoad": true } ] })";

// Scenes of our own around the shipped curtain template.
class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path shipped = GAME_RESOURCE_ROOT;
        // The empty file is there to create the System folder, which copy_file would not do. It
        // also makes overwrite_existing necessary, since the target is then already present.
        dir.Write("System/BlackImage.prefab", "");
        std::filesystem::copy_file(shipped / "System/BlackImage.prefab", dir.path() / "System/BlackImage.prefab",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shipped / "System/Module.prefab", dir.path() / "System/Module.prefab",
                                   std::filesystem::copy_options::overwrite_existing);
        dir.Write("Scenes/BuildList.json", R"(["A", "B", "Keep", "Game_SA_E2_3"])");
        dir.Write("Scenes/A.scene", SceneWith(kController));
        dir.Write("Scenes/B.scene", SceneWith(kController));
        dir.Write("Scenes/Keep.scene", SceneWith(kKeepingController));
        dir.Write("Scenes/Game_SA_E2_3.scene", SceneWith(kController));
        // Set only after the files above are in place, so that the scenes and the build list can
        // be found.
        engine::Resources::SetRoot(dir.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("A"));
        world.AdvanceFrames(1, kFrame);
        ASSERT_NE(BlackImageController::instance(), nullptr);
        // Subscribed after A has loaded, so the list starts empty and holds later changes only.
        // The subscription is declared after the list its handler writes to and is therefore
        // destroyed before it.
        loads = BaseSceneController::onLoadScene().Subscribe([this](const std::string& n) { loaded.push_back(n); });
    }
    void TearDown() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }

    // True as soon as the panel is active, which includes the time while it is still fading in.
    bool CurtainClosed() const { return BlackImageController::instance()->entity().FindChild("Panel")->activeSelf(); }
    std::string Active() const { return engine::SceneManager::GetActiveScene().name; }
    // Frames until the active scene is the given one (at most 100).
    int FramesUntilActive(const std::string& name) {
        // Counts from 1 and gives -1 on failure, so callers check for a result above 0.
        for (int i = 1; i <= 100; ++i) {
            world.AdvanceFrames(1, kFrame);
            if (Active() == name) return i;
        }
        return -1;
    }

    testsupport::TempDir dir;
    engine::World world;
    std::vector<std::string> loaded;
    engine::Subscription loads;
};

TEST_F(SceneSwitchTest, AChangeClosesLoadsInSingleModeAndOpensOneFrameLater) {
    BaseSceneController::GoToScene("B");
    EXPECT_EQ(BaseSceneController::loadState(), nullptr) << "no load before the curtain has closed";
    EXPECT_TRUE(CurtainClosed());
    // Two frames make 0.1 s, still inside the 0.3 s fade, so the old scene must be untouched.
    world.AdvanceFrames(2, kFrame);
    EXPECT_EQ(BaseSceneController::loadState(), nullptr);
    EXPECT_EQ(Active(), "A");

    ASSERT_GT(FramesUntilActive("B"), 0);
    ASSERT_NE(BaseSceneController::loadState(), nullptr);
    EXPECT_TRUE(BaseSceneController::loadState()->isDone());
    EXPECT_TRUE(CurtainClosed()) << "the curtain waits one frame after the load";
    EXPECT_TRUE(loaded.empty());

    // The announcement comes with the opening of the curtain, one frame after the new scene became
    // active.
    world.AdvanceFrames(1, kFrame);
    EXPECT_EQ(loaded, std::vector<std::string>{"B"});
    // Ten frames are 0.5 s, enough for the fade-out.
    world.AdvanceFrames(10, kFrame);
    EXPECT_FALSE(CurtainClosed());
    // A load state that is not null therefore does not mean that a load is running; isDone() tells
    // the two apart.
    EXPECT_NE(BaseSceneController::loadState(), nullptr) << "kept after the load";
}

TEST_F(SceneSwitchTest, ASceneThatKeepsTheCurtainOpensItWhenItsContentIsReady) {
    BaseSceneController::GoToScene("Keep");
    ASSERT_GT(FramesUntilActive("Keep"), 0);
    // Far longer than the single frame after which an ordinary scene would open, so the curtain is
    // being held on purpose. The announcement is held back with it.
    world.AdvanceFrames(10, kFrame);
    EXPECT_TRUE(CurtainClosed());
    EXPECT_TRUE(loaded.empty());

    // Announces the scene within the call itself, while the curtain still needs some frames to
    // fade.
    BaseSceneController::TriggerSceneAdditionContentFinished();
    EXPECT_EQ(loaded, std::vector<std::string>{"Keep"});
    world.AdvanceFrames(10, kFrame);
    EXPECT_FALSE(CurtainClosed());
}

TEST_F(SceneSwitchTest, AMissingSceneIsLoggedAndTheCurtainOpensAgain) {
    BaseSceneController::GoToScene("NoSuchScene");
    // One second covers both the fade-in and the fade back out. Without the second the player
    // would be left behind a closed curtain.
    world.AdvanceFrames(20, kFrame);
    EXPECT_EQ(Active(), "A");
    EXPECT_FALSE(CurtainClosed());
}

TEST_F(SceneSwitchTest, AStandAloneLevelStartsThroughTheBattleManagerWithItsProgressShown) {
    // The manager has to exist before the change is requested, since the level is started through
    // it. Both this pointer and the percent text are used again after the level has loaded, so
    // their entities must outlive the switch.
    auto* manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    world.AdvanceFrames(1, kFrame);
    auto* percent = BlackImageController::instance()->entity().FindChild("Panel/Percent")->GetComponent<engine::Text>();

    TankBaseSceneController::GoToStandAloneScene(TankType::E2, 3);
    // Stops at the first frame with a running server, so that the load can still be caught in
    // progress below.
    for (int i = 0; i < 20 && !manager->isServerActive(); ++i) world.AdvanceFrames(1, kFrame);  // the fade-in
    ASSERT_TRUE(manager->isServerActive());
    EXPECT_EQ(manager->onlineScene, "Game_SA_E2_3");
    EXPECT_GE(manager->networkPort(), 2077);
    EXPECT_TRUE(manager->isLoadingScene());

    std::vector<std::string> shown;
    // Takes the text after each frame up to the switch; the first sample must still lie below the
    // final 100%.
    for (int i = 0; i < 100 && Active() != "Game_SA_E2_3"; ++i) {
        world.AdvanceFrames(1, kFrame);
        shown.push_back(percent->text());
    }
    ASSERT_EQ(Active(), "Game_SA_E2_3");
    EXPECT_FLOAT_EQ(BaseSceneController::LoadProgress(), 1.0f);
    world.AdvanceFrames(1, kFrame);
    EXPECT_EQ(loaded, std::vector<std::string>{"Game_SA_E2_3"});
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front(), "100%") << "the load's own progress is shown while it runs";
    EXPECT_EQ(percent->text(), "100%");
    // Ends the server before the world is torn down.
    manager->StopServer();
}

TEST(TimeSpeed, TheSlowestLiveEntryNeverAboveOneSetsTheTimeScale) {
    engine::World world;
    auto* speed = engine::Entity::Create("TimeSpeed")->AddComponent<TimeSpeedController>();
    // The first number is the duration in seconds and the second the speed. Durations run in
    // unscaled time: at scale 0.2 the half-second entry is still gone after six frames of 0.1 s.
    TimeSpeedController::AddTimeSpeedChangePool({1.0f, 0.5f});
    TimeSpeedController::AddTimeSpeedChangePool({0.5f, 0.2f});
    TimeSpeedController::AddTimeSpeedChangePool({2.0f, 3.0f});  // would speed the game up
    world.AdvanceFrames(1, 0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    world.AdvanceFrames(5, 0.1);  // the 0.2 entry runs out
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // At 1.2 s the 0.5 entry is over too. Only the 3.0 entry is left, and it is capped at 1.
    world.AdvanceFrames(6, 0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    engine::Time::SetTimeScale(3.0f);  // other code's value lasts one frame
    // A pause overrides the pool and the value just set. Once it is lifted, the scale is worked
    // out from the pool again and does not go back to 3.0.
    TimeSpeedController::Pause(true);
    world.AdvanceFrames(1, 0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    TimeSpeedController::Pause(false);
    world.AdvanceFrames(1, 0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(speed->timeSpeedChangePool.size(), 1u) << "the 3.0 entry is still running";
}

}  // namespace
}  // namespace game
