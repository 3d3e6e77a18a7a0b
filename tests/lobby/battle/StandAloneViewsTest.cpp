/*
 * Drives the views of a stand-alone battle in loaded level scenes: the result, end-of-game, revive
 * and pause views and the tutorial's last step. Load writes the player's record first, then
 * creates the network manager, then loads the scene, so the scene's code finds both in place. The
 * tests then call a view or the game controller directly and read back texts, active flags and the
 * game state. Time scale, wait mode and tank count are reached through static calls rather than
 * through a test's own world, so tests set or restore them themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"
#include "lobby/battle/GameViewController.h"
#include "lobby/battle/TeachStep.h"
#include "lobby/home/HomeSceneController.h"
#include "match/game/GameOverDetector.h"
#include "match/game/NetGameController.h"
#include "match/game/StandAloneFlowHooks.h"
#include "match/network/TankNetWorkCreator.h"
#include "match/network/TankNetWorkManager.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using JsonValue = PlayerData::JsonValue;

// A stand-alone level scene as shipped, with its views, loaded in a world
// of its own without starting the battle; the player's record is the test's.
class StandAloneViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Reload();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        Localization::SetLanguage("English");
    }
    // Tests here set the time scale to 0 or 0.5. It does not belong to the test's world, so
    // without this reset the next test would start paused or slowed.
    void TearDown() override { engine::Time::SetTimeScale(1); }

    // Fields in levels are written over the base record, so a test can add a key or replace id and
    // nickname. The ASSERTs leave only this helper, not the calling test: after a failed load the
    // test carries on with controller still null or left from an earlier call.
    void Load(const std::string& scene, const JsonValue& levels = JsonValue::object()) {
        JsonValue record = {{"id", 7}, {"nickname", "me"}};
        for (const auto& [k, v] : levels.items()) record[k] = v;
        JsonValue content = JsonValue::object();
        // Each table goes in as JSON text, not as a nested object, hence the dump here and the
        // "{}" strings for the empty tables.
        content["player"] = record.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
        // The level's server listens on a free port, never the phone's fixed one.
        TankNetWorkCreator::CreateManager();
        ASSERT_TRUE(TankNetWorkManager::SharedManager());
        // The port must be chosen between creating the manager and loading the scene; once the
        // level is running it is too late.
        TankNetWorkManager::SharedManager()->SetNetworkPort(0);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        world.AdvanceFrames(2);
        controller = NetGameController::instance();
        ASSERT_TRUE(controller);
    }
    // Green is not looked at: white at (1, 1, 1) fails, and so does a colour with either red or
    // blue at 0.9 or more.
    static bool Grey(const engine::Text& t) { return t.color().r < 0.9f && t.color().b < 0.9f; }
    // Gives false both for a hidden button and for a missing end view, so a test expecting false
    // should check separately that the view exists. activeSelf reads the button's own switch,
    // whatever its parents are.
    static bool NextShown() {
        EndGameViewController* end = EndGameViewController::instance();
        return end && end->nextGameButton->activeSelf();
    }

    engine::World world;
    NetGameController* controller = nullptr;
};

TEST_F(StandAloneViewsTest, NothingWonShowsTwoGreyDashesAndACubeShowsItsText) {
    Load("Game_SA_E1_1");
    LevelResultViewController* view = LevelResultViewController::instance();
    ASSERT_TRUE(view);
    // The count comes from the detector, not from the arguments, so it is set before the view is
    // filled. With three zeros passed in, 3 tanks must give a total of 30, ten for each.
    GameOverDetector::enemyTanksCount() = 3;
    view->InitByCallBack({0, 0, 0});
    EXPECT_EQ(view->gotCubeText->text(), "-");
    EXPECT_EQ(view->coinBunus->text(), "-");
    EXPECT_TRUE(Grey(*view->gotCubeText));
    EXPECT_TRUE(Grey(*view->coinBunus));
    EXPECT_EQ(view->killTankCountText->text(), "3");
    EXPECT_EQ(view->totalScoreText->text(), "30");
    EXPECT_EQ(view->playerNameText->text(), "me");
    EXPECT_EQ(view->passLevelText->text(), Localization::Get("LRV_LevelPassed"));

    // Filling the same view again must replace the dashes: 120 appears as the coin text, and the 1
    // turns the cube dash into its text.
    view->InitByCallBack({120, 1, 0});
    EXPECT_EQ(view->gotCubeText->text(), Localization::Get("LRV_GotCube"));
    EXPECT_EQ(view->coinBunus->text(), "120");
}

TEST(LevelResultHealth, IsTruncatedTowardZero) {
    struct Case {
        int current, maximum, percent;
    };
    // 379 of 1000 is 37.9 and gives 37, and 999 gives 99, so 100 appears only at full health. One
    // point of 1000 already shows as 0, and a maximum of 0 gives 0 instead of a division by zero.
    const Case cases[] = {{379, 1000, 37}, {1000, 1000, 100}, {1, 1000, 0}, {0, 0, 0}, {999, 1000, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.maximum));
        EXPECT_EQ(LevelResultViewController::HealthPercent(c.current, c.maximum), c.percent);
    }
}

TEST_F(StandAloneViewsTest, ADefeatShowsTheEndViewWithoutTheNextLevel) {
    Load("Game_SA_E1_0", {{"e1_levels", "210"}});
    controller->GameOverStandAlone(false, false);
    world.AdvanceFrames(2);
    ASSERT_TRUE(EndGameViewController::instance());
    EXPECT_TRUE(EndGameViewController::instance()->entity().activeInHierarchy());
    EXPECT_FALSE(NextShown());
}

TEST_F(StandAloneViewsTest, TheLastLevelOfAChapterOffersTheNextOnlyWhenTheNextChapterIsOpen) {
    struct Case {
        const char* nextChapter;
        bool shown;
    };
    // The first chapter's record is the same in both cases; the first digit of e2_levels alone
    // decides whether the button shows.
    const Case cases[] = {{"000", false}, {"100", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextChapter);
        // Loads a second time into the same world on the next pass, so the view is asked for again
        // after each load and never kept across passes.
        Load("Game_SA_E1_2", {{"e1_levels", "222"}, {"e2_levels", c.nextChapter}});
        EndGameViewController::instance()->PresentView(true);
        EXPECT_EQ(NextShown(), c.shown);
    }
}

TEST_F(StandAloneViewsTest, WithAdvertisingRemovedTheReviveNeedsNoQuery) {
    Load("Game_SA_E1_1", {{"remove_ad", true}});
    ReviveView* revive = ReviveView::instance();
    ASSERT_TRUE(revive);
    revive->PresentView(true);
    // Set after the view is presented, so that the 1 read below can only come from the revive
    // itself.
    engine::Time::SetTimeScale(0);
    revive->OnReviveButtonClick();
    world.AdvanceFrames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "revived";
    // An alert counts as visible only when both the view and its text are active in the hierarchy;
    // one of them alone is not a message on screen.
    EXPECT_FALSE(AlertView::instance()->entity().activeInHierarchy() &&
                 AlertView::instance()->alertText->entity().activeInHierarchy());
}

TEST_F(StandAloneViewsTest, WithoutAnAdvertisementTheReviveExplains) {
    Load("Game_SA_E1_1");
    // The record has no remove_ad here, so the click takes the other path and leaves its
    // explanation in the alert text.
    ReviveView::instance()->OnReviveButtonClick();
    EXPECT_EQ(AlertView::instance()->alertText->text(), ReviveView::kNoReviveCard);
}

TEST(PauseViewQuit, LeadsBackToTheEditorFromItsTestPlayAndHomeFromALevel) {
    struct Case {
        const char* scene;
        const char* target;
    };
    const Case cases[] = {
        {"ConstructTestScene", "ConstructScene"}, {"Game_SA_E1_1", "1Home"}, {"Game_SA_Training", "1Home"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(PauseView::QuitTarget(c.scene), c.target);
    }
}

TEST_F(StandAloneViewsTest, QuittingALevelOpensTheLevelSelectionAtHome) {
    Load("Game_SA_E1_1");
    // Cleared first, so that the mode read below comes from the hook and not from an earlier test.
    HomeSceneController::waitMode() = HomeSceneWaitMode::None;
    StandAloneFlowHooks::Registered().onQuitStandAlone("1Home");
    EXPECT_EQ(HomeSceneController::waitMode(), HomeSceneWaitMode::StandAloneLevelMode);
}

TEST_F(StandAloneViewsTest, TheTutorialsLastStepWinsTheLevelThreeRealSecondsLaterAndNotBefore) {
    Load("Game_SA_E1_0");
    TeachStepRoot* root = nullptr;
    // The root may sit at any depth under any root entity; the first one found is kept.
    for (engine::Entity* e : world.RootEntities())
        if (!root) root = e->GetComponentInChildren<TeachStepRoot>(true);
    ASSERT_TRUE(root);
    const engine::Transform& steps = root->transform();
    ASSERT_GT(steps.childCount(), 0);
    auto* last = steps.GetChild(steps.childCount() - 1)->entity().GetComponent<TeachStep>();
    ASSERT_TRUE(last);
    // A step with a follower would start that follower when it finishes, so the win can be tested
    // only on the end of the chain.
    ASSERT_FALSE(last->nextTeachStep) << "the chain ends with it";
    // The wait is in real seconds: a slowed battle does not stretch it.
    engine::Time::SetTimeScale(0.5);
    last->FinishStep();
    // The two advances bracket the wait at 2.9 and 3.1 seconds. At half speed the battle has run
    // only about 1.55 seconds by the second check, so a wait in scaled time would still be Playing
    // there.
    world.AdvanceSeconds(2.9, 0.02);
    EXPECT_EQ(controller->StandAloneGameState(), StandAloneState::Playing) << "not before 3 s";
    world.AdvanceSeconds(0.2, 0.02);
    EXPECT_EQ(controller->StandAloneGameState(), StandAloneState::GameOverVictory);
}

}  // namespace
}  // namespace game
