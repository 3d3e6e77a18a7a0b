// The battle HUD's texts as the match drives them: the clock, the start and
// revive pop-up, the team scores with the side marker, the information line
// and the result, in online and stand-alone scenes.
#include <gtest/gtest.h>

#include <vector>

#include "HudScene.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/game/NetGameController.h"
#include "presentation/hud/GameInfoText.h"
#include "presentation/hud/HudText.h"

namespace game {
namespace {

using hudtest::HudScene;

TEST(HudText, TheClockShowsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Fractions are cut and not rounded, so 75.9 reads as 75 seconds, "1:15", and 9.99 as "0:09"
    // with the seconds padded to two digits. A negative time is shown as zero.
    const Case cases[] = {{75.9f, "1:15"}, {9.99f, "0:09"}, {60, "1:00"}, {180, "3:00"}, {0, "0:00"}, {-2, "0:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(HudText::MinutesSeconds(c.seconds), c.shown);
    }
    // Each {0} is replaced, not just the first.
    EXPECT_EQ(HudText::Format("{0} to {0}", "3"), "3 to 3");
    EXPECT_EQ(HudText::Number(2.5f), "2.5");
    // A whole number is written without a decimal point, so texts read "3 s" and not "3.0 s".
    EXPECT_EQ(HudText::Number(3), "3");
}

// The two strings are text keys, not shown texts: the HUD turns "Alt_Succeeded" into "Succeeded"
// and "GMIT_WillRevive" into "Reviving in {0} s".
class TeamTestMode : public BaseGamePlayMode {
public:
    bool IsTeamMode() const override { return team; }
    std::string InitModeString() override { return "Alt_Succeeded"; }
    std::string InGameModeString() override { return "GMIT_WillRevive"; }
    bool team = true;
};

class GameInfoTextTest : public ::testing::Test, protected hudtest::OnlineWorld {
protected:
    // The HUD in an online battle whose mode is a team mode or not.
    GameInfoText* Open(bool teamMode) {
        // The mode and its team flag are in place before the HUD is stepped, because the HUD
        // decides from them whether to show the scores.
        mode = engine::Entity::Create("Mode")->AddComponent<TeamTestMode>();
        mode->team = teamMode;
        hud = HudScene::Place<GameInfoText>("3UI/GameInfoText");
        // A step of zero length lets the HUD start up without using any time of a clock or pop-up.
        world.Tick(0);
        return hud;
    }
    void Seconds(double s) { world.AdvanceSeconds(s, 0.02); }

    TeamTestMode* mode = nullptr;
    GameInfoText* hud = nullptr;
};

TEST_F(GameInfoTextTest, TheMatchClockCountsDownFromWhatTheMatchSends) {
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(Open(true), nullptr);
    NetGameController::onSetLastTime().Invoke(75.9f);
    EXPECT_EQ(hud->countDownText->text(), "1:15") << "shown at once";
    Seconds(1.0);
    EXPECT_EQ(hud->countDownText->text(), "1:14");
    // After 1 s the clock stood at 74.9, so 75 s more take it to about -0.1: past zero, which
    // stops it, while the text stays at "0:00".
    Seconds(75.0);
    EXPECT_EQ(hud->countDownText->text(), "0:00");
    EXPECT_FALSE(hud->startLastTime) << "stopped below zero";
}

TEST_F(GameInfoTextTest, AThreeSecondPopUpReadsThreeTwoOneZeroAndCloses) {
    ASSERT_NE(Open(true), nullptr);
    BaseView* view = hud->popUpView.get();
    ASSERT_NE(view, nullptr);
    NetGameController::onSetPopUpText().Invoke("GMIT_WillRevive", 3);
    // The first text is taken before any frame passes, so the pop-up must fill its label as soon
    // as the event arrives.
    std::vector<std::string> shown{hud->popUpViewTextLabel->text()};
    EXPECT_TRUE(view->Target()->activeSelf());
    // 170 frames of 0.02 s are 3.4 s, enough to pass the closing at 3 s. A text is noted only when
    // it differs from the last one, which leaves the order of the countdown.
    for (int i = 0; i < 170; ++i) {
        world.AdvanceFrames(1, 0.02);
        const std::string& t = hud->popUpViewTextLabel->text();
        if (t != shown.back()) shown.push_back(t);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Reviving in 3 s", "Reviving in 2 s", "Reviving in 1 s", "Reviving in 0 s"}));
    EXPECT_FALSE(hud->popUpShowing);
    EXPECT_FALSE(view->Target()->activeSelf()) << "closed after 3 s";
}

TEST_F(GameInfoTextTest, ScoresWaitForTheLocalTeamAndTheMarkerMovesToItsSide) {
    ASSERT_NE(Open(true), nullptr);
    // The id is shared by the whole process and 0 means not known yet, so the test depends on
    // earlier ones having put it back.
    ASSERT_EQ(BaseCampObject::localTeamID(), 0);
    NetGameController::onTeamAScoreChanged().Invoke(5);
    EXPECT_EQ(hud->scoreA->text(), "0") << "not shown before the local team is known";
    struct Case {
        int team;
        float markerX;
    };
    // Team 1 has its marker on the left and teams 2 and 3 have it on the right.
    for (const Case& c : {Case{1, -134}, Case{2, 134}, Case{3, 134}}) {
        SCOPED_TRACE(c.team);
        // The id is stored before the event goes out, so a listener that reads the stored value
        // sees the same team as the one in the event.
        BaseCampObject::SetLocalTeamID(c.team);
        BaseCampObject::onSetLocalTeamID().Invoke(c.team);  // the local tank started
        EXPECT_FLOAT_EQ(hud->teamLineRect->anchoredPosition().x, c.markerX);
        EXPECT_FLOAT_EQ(hud->teamLineRect->anchoredPosition().y, -24) << "y kept";
    }
    // Sent again now that a local team is set; the same event was ignored above.
    NetGameController::onTeamAScoreChanged().Invoke(5);
    NetGameController::onTeamBScoreChanged().Invoke(7);
    EXPECT_EQ(hud->scoreA->text(), "5");
    EXPECT_EQ(hud->scoreB->text(), "7");
    // The result carries the final scores, which replace the 5 and 7 shown so far.
    NetGameController::onShowGameResult().Invoke(GamePlayModeType::TeamFight, 30, 20, {});
    EXPECT_EQ(hud->scoreA->text(), "30");
    EXPECT_EQ(hud->scoreB->text(), "20");
    EXPECT_TRUE(hud->scoreRoot->activeSelf());
    // Back to unknown, as the check at the start of this test needs it.
    BaseCampObject::SetLocalTeamID(0);
}

TEST_F(GameInfoTextTest, TheInformationLineShowsTheModesTextOfTheState) {
    ASSERT_NE(Open(true), nullptr);
    NetGameController::onGameStateChanged().Invoke(GameState::Init);
    EXPECT_EQ(hud->infoText->text(), "Succeeded");
    NetGameController::onGameStateChanged().Invoke(GameState::InGame);
    // The placeholder stays in the text, because this line gets no seconds to fill in, unlike the
    // pop-up that uses the same key.
    EXPECT_EQ(hud->infoText->text(), "Reviving in {0} s");
    NetGameController::onGameStateChanged().Invoke(GameState::GameOver);
    EXPECT_EQ(hud->infoText->text(), "Reviving in {0} s") << "other states leave it";
}

TEST_F(GameInfoTextTest, AFreeForAllBattleHidesOnlyTheScores) {
    ASSERT_NE(Open(false), nullptr);
    EXPECT_FALSE(hud->scoreRoot->activeSelf());
    EXPECT_TRUE(hud->countDownRoot->activeSelf());
    EXPECT_TRUE(hud->infoTextRoot->activeSelf());
}

TEST(GameInfoTextStandAlone, ALevelHidesTheClockScoresAndInformationButKeepsThePopUp) {
    // This test makes its own world, because the fixture above opens an online battle.
    engine::World world;
    engine::WorldScope scope(world);
    HudScene scene("Game_SA_E1_0");
    ASSERT_TRUE(scene.loaded);
    auto* hud = HudScene::Place<GameInfoText>("3UI/GameInfoText");
    ASSERT_NE(hud, nullptr);
    world.Tick(0);
    EXPECT_FALSE(hud->countDownRoot->activeSelf());
    EXPECT_FALSE(hud->scoreRoot->activeSelf());
    EXPECT_FALSE(hud->infoTextRoot->activeSelf());
    // The clock, scores and information are hidden, yet the pop-up still listens. No frame passes
    // before the check, so the label shows the full 2.5.
    NetGameController::onSetPopUpText().Invoke("GMIT_WillRevive", 2.5f);
    EXPECT_TRUE(hud->popUpShowing);
    EXPECT_EQ(hud->popUpViewTextLabel->text(), "Reviving in 2.5 s");
}

}  // namespace
}  // namespace game
