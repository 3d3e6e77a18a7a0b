/*
 * Checks the way from the online start button to the match request, then the quick-start area and
 * the pause button of battle scenes. A press may first raise an alert; then the curtain comes
 * down, the request goes out and an eight-second wait for a reply begins. The start stays pending
 * until a reply or the give-up ends it, and a press in between sends nothing. The tests step time
 * in fixed frames and judge by the sent messages and the alert's text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "account/modules/NetMatchTeamModule.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "lobby/match/LobbyNavigationButtons.h"
#include "lobby/match/StartGameButton.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/support/TempDir.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// At twenty frames a second a wait of 0.5 s is ten frames, fine enough to place a reply 0.1 s
// before the eight-second limit.
constexpr double kFrame = 0.05;

// The online start button with the match module on a recording client
// network, the shipped curtain and alert view, and the English texts.
class StartGameButtonTest : public test::ClientNetworkTest {
protected:
    // Stored settings are reloaded first, and the curtain and the match module exist before Start.
    // The button is made last and gets one frame before a test presses it. The closing assertion
    // stops a test whose curtain did not come up, since a start runs through it.
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        const auto* curtain = engine::Resources::Load<engine::EntityTemplate>("System/BlackImage");
        ASSERT_TRUE(curtain);
        engine::Instantiate(*curtain);
        modules->AddComponent<NetMatchTeamModule>();
        Start();
        button = MakeButton("Start");
        world.AdvanceFrames(1, kFrame);
        ASSERT_TRUE(BlackImageController::instance());
    }
    StartGameButton* MakeButton(const char* name) {
        engine::Entity* e = world.CreateEntity(name);
        e->AddComponent<engine::Button>();
        auto* b = e->AddComponent<StartGameButton>();
        b->startType = StartGameButton::StartType::OnlineGame;
        return b;
    }
    // Counts over the whole list of sent messages, so a second start in the same test is expected
    // as 2, not as 1.
    int Requests() {
        int n = 0;
        for (const auto& m : Sent()) n += m.id == Msg::MATCH_TEAM_REQUEST_MATCH;
        return n;
    }
    void Seconds(double s) { world.AdvanceSeconds(s, kFrame); }
    // No battle templates are registered here, so every press first warns
    // that they are loading; the warning is closed as a player would.
    void Press(StartGameButton* b) {
        b->GetComponent<engine::Button>()->Press();
        if (alert->Text() == StartGameButton::kTemplatesLoading) alert->Close();
    }

    std::unique_ptr<test::AlertProbe> alert;
    StartGameButton* button = nullptr;
};

TEST_F(StartGameButtonTest, TheConductNoticeComesOnlyOnTheFirstOnlineStart) {
    // With the flag cleared, the first press must stop at the notice. Confirming it sets the flag
    // and lets the request go, and the second half of the test depends on both.
    LocalDBCtrl::SetBool(StartGameButton::SHOW_PVP_INTRO, false);
    Press(button);
    EXPECT_EQ(alert->Text(), StartGameButton::kConductNotice);
    Seconds(1);
    EXPECT_EQ(Requests(), 0) << "the match waits for the notice's button";
    alert->Confirm();
    Seconds(1);
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(LocalDBCtrl::GetBool(StartGameButton::SHOW_PVP_INTRO));

    Seconds(8);  // the give-up lifts the curtain
    alert->Close();
    Press(button);
    EXPECT_NE(alert->Text(), StartGameButton::kConductNotice);
    Seconds(1);
    EXPECT_EQ(Requests(), 2) << "later starts go straight to the curtain";
}

TEST_F(StartGameButtonTest, AReplyBeforeEightSecondsStopsTheGiveUpAndNoneShowsItOnce) {
    LocalDBCtrl::SetBool(StartGameButton::SHOW_PVP_INTRO, true);
    const std::string failed = Localization::Get("Alt_Failed");

    Press(button);
    Seconds(0.5);  // the curtain is down and the request out
    ASSERT_EQ(Requests(), 1);
    // 0.5 s and 7.4 s put the reply 7.9 s after the press. The limit counts from the request,
    // which is no earlier than the press, so the reply is in time by at least 0.1 s.
    Seconds(7.4);
    // a code that shows no alert of its own
    Receive(Msg::MATCH_TEAM_REQUEST_MATCH,
            BaseConn::BuildArgText(MatchErrorCode::CreateRoomFailedAlreadyInARoom, std::string(), 0));
    Seconds(3);
    EXPECT_NE(alert->Text(), failed) << "a reply at 7.9 s suppresses the give-up";

    Press(button);
    Seconds(0.5);
    ASSERT_EQ(Requests(), 2);
    // This is 7.7 s after the press, and the next step makes it 8.7 s. The request left within the
    // first 0.5 s, so its limit falls between 8.0 and 8.5 s, inside that gap.
    Seconds(7.2);  // the wait counts from the request, once the curtain is down
    EXPECT_NE(alert->Text(), failed);
    Seconds(1.0);
    EXPECT_EQ(alert->Text(), failed);
    alert->Close();
    Seconds(10);
    EXPECT_FALSE(alert->Shown()) << "shown once";
}

TEST_F(StartGameButtonTest, ASecondPressWhileAStartIsPendingDoesNothing) {
    LocalDBCtrl::SetBool(StartGameButton::SHOW_PVP_INTRO, true);
    // Pending belongs to the world and not to one button: while the first button's start runs,
    // neither this button nor another press of the first may send a request.
    StartGameButton* quick = MakeButton("Quick");
    world.AdvanceFrames(1, kFrame);
    Press(button);
    Press(quick);  // a quick-start gesture reaching both
    Seconds(1);
    Press(button);
    Seconds(1);
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(StartGameButton::StartPending(world));

    Seconds(7);  // given up: idle again
    EXPECT_FALSE(StartGameButton::StartPending(world));
    Press(quick);
    Seconds(1);
    EXPECT_EQ(Requests(), 2);

    // an error reply settles the start too
    Receive(Msg::MATCH_TEAM_REQUEST_MATCH, BaseConn::BuildArgText(MatchErrorCode::NotRoom, std::string(), 0));
    Seconds(0.2);
    EXPECT_FALSE(StartGameButton::StartPending(world));
}

TEST_F(StartGameButtonTest, TheQuickStartAreaShowsAfterAHoldOfAtLeastItsDuration) {
    engine::Entity* root = world.CreateEntity("QuickStart");
    root->SetActive(false);
    auto* mode = world.CreateEntity("GameMode")->AddComponent<GoToSelectGameViewButton>();
    mode->quickButtonsRoot = root;
    world.AdvanceFrames(1, kFrame);
    engine::PointerEventData data;

    // One frame of 0.05 s is too short for a hold, while the three frames further down, 0.15 s,
    // are enough. The area then opens without a release, and isClickDown is already false at that
    // moment.
    mode->OnPointerDown(data);
    world.AdvanceFrames(1, 0.05);
    mode->OnPointerUp(data);
    world.AdvanceFrames(2, 0.05);
    EXPECT_FALSE(root->activeSelf()) << "a 0.05 s press is a click";

    mode->OnPointerDown(data);
    world.AdvanceFrames(3, 0.05);
    EXPECT_TRUE(root->activeSelf()) << "shown while the finger is still down";
    EXPECT_FALSE(mode->isClickDown);

    mode->GoToView();
    EXPECT_FALSE(root->activeSelf()) << "opening the game-mode view hides it";
}

// Battle scenes of our own around the shipped curtain: the pause button of
// an online map hides, a stand-alone level's pauses it.
TEST(BackToHomeSceneButton, IsHiddenInOnlineBattles) {
    testsupport::TempDir dir;
    const std::filesystem::path shipped = GAME_RESOURCE_ROOT;
    // Both scenes get the same text, so only the scene's name can decide whether the button hides
    // or stays.
    const std::string scene =
        R"({ "entities": [ { "name": "Pause", "components": [ { "type": "Button" },
             { "type": "BackToHomeSceneButton", "pauseButton": { "ref": "." } } ] } ] })";
    dir.Write("Scenes/BuildList.json", R"(["Game_OL_1", "Game_SA_E1_1"])");
    dir.Write("Scenes/Game_OL_1.scene", scene);
    dir.Write("Scenes/Game_SA_E1_1.scene", scene);
    engine::Resources::SetRoot(dir.path());
    engine::World world;
    for (const char* name : {"Game_OL_1", "Game_SA_E1_1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        world.AdvanceFrames(2, kFrame);
        engine::Entity* pause = nullptr;
        for (engine::Entity* e : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (e->name() == "Pause") pause = e;
        ASSERT_TRUE(pause);
        EXPECT_EQ(pause->activeSelf(), std::string(name) != "Game_OL_1");
        pause->GetComponent<engine::Button>()->Press();  // no game controller: nothing
    }
    // The resource root is static and outlives this test, so it is pointed back at the shipped
    // resources.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

}  // namespace
}  // namespace game
