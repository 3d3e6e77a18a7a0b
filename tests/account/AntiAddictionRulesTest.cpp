/*
 * Checks which players enter the game at once, which get the tip first and which meet the
 * time-limit view, by band, hour, day and seconds played. Many tests build the fixture, load a
 * player, log in, then read the open views and the entered count; closing the tip is what lets a
 * held login go on. Tests with a table of cases destroy root after each one, so every case starts
 * with a new controller. The later tests cover the check during play, a lost connection, the
 * verification reply and the place of the rules in the app's login.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/antiaddiction/AntiAddictionController.h"
#include "account/channel/ChannelController.h"
#include "wire/connection/TNetworkManager.h"
#include "engine/app/Application.h"
#include "framework/core/AppController.h"
#include "tests/account/AntiAddictionFixture.h"

namespace game {
namespace {

using Rules = AntiAddictionController;

class AntiAddictionRulesTest : public test::AntiAddictionFixture {};

TEST_F(AntiAddictionRulesTest, AnAdultGoesOnAtOnceAndIsNeverStoppedInTheGame) {
    Build();
    // Level 4 is an adult. 20000 seconds is more than any allowance and 23:00 is outside the hour,
    // so either rule alone would stop a minor here.
    LoadPlayer(4, 20000);
    SetClock(test::kWednesday, 23, 0);
    LogIn();
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(controller->waitingForViews());
    EXPECT_FALSE(Shown(limit) || Shown(tip) || Shown(verify));
    // The check during play runs with the frames, so a few have to pass before the closed view
    // means anything.
    world.AdvanceFrames(3);
    EXPECT_FALSE(Shown(limit)) << "the in-game check leaves adults alone";
    EXPECT_EQ(Rules::sceneState(world), AntiAdiSceneState::LoginScene);
}

// A minor's login in the start scene: the tip inside the allowed hour and
// within today's allowance, else the time-limit view. Levels this build does
// not know count as the youngest band instead of holding the login forever.
TEST_F(AntiAddictionRulesTest, AMinorGetsTheTipInsideTheHourAndAllowanceElseTheLimit) {
    // The cases sit on the edges of both rules. The hour runs from 20:00 to 20:59, so 19:59 and
    // 21:00 are out. The allowance is 5400 seconds on a weekday and 10800 on a Saturday or Sunday,
    // and reaching it counts as used up: 5399 gives the tip, 5400 the limit. On a Saturday 5400
    // still passes, but 21:00 doesn't, since the weekend lengthens the allowance and not the hour.
    struct Case {
        const char* name;
        int level;
        int weekday, hour, minute;
        int played;
        bool tip;
    } cases[] = {
        {"teen at 20:30", 2, test::kWednesday, 20, 30, 0, true},
        {"teen at 21:00", 2, test::kWednesday, 21, 0, 0, false},
        {"teen at 19:59", 2, test::kWednesday, 19, 59, 0, false},
        {"teen at 20:59", 2, test::kWednesday, 20, 59, 0, true},
        {"5399 s on a Wednesday", 3, test::kWednesday, 20, 30, 5399, true},
        {"5400 s on a Wednesday", 3, test::kWednesday, 20, 30, 5400, false},
        {"5400 s on a Saturday", 1, test::kSaturday, 20, 30, 5400, true},
        {"10800 s on a Saturday", 1, test::kSaturday, 20, 30, 10800, false},
        {"10799 s on a Sunday", 1, test::kSunday, 20, 30, 10799, true},
        {"the hour on a Saturday", 1, test::kSaturday, 21, 0, 0, false},
        {"an unknown level 5 at 20:30", 5, test::kWednesday, 20, 30, 0, true},
        {"an unknown level 9 at 21:00", 9, test::kWednesday, 21, 0, 0, false},
        {"a negative level with 5400 s", -1, test::kWednesday, 20, 30, 5400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(c.weekday, c.hour, c.minute);
        Build();
        LoadPlayer(c.level, c.played);
        entered = 0;
        LogIn();
        EXPECT_EQ(entered, 0);
        EXPECT_TRUE(controller->waitingForViews());
        EXPECT_EQ(Shown(tip), c.tip);
        EXPECT_EQ(Shown(limit), !c.tip);
        EXPECT_FALSE(Shown(verify));
        // This holds for the levels 5, 9 and -1 as well, which shows that an unknown level is
        // taken for a minor and not for an adult.
        EXPECT_TRUE(IsMinor(Rules::userType(world)));
        EXPECT_EQ(Rules::playedTime(world), static_cast<float>(c.played));
        if (c.tip) {
            tip->PresentView(false);  // the confirm button
            EXPECT_EQ(entered, 1) << "closing the tip lets the player in";
            EXPECT_EQ(Rules::sceneState(world), AntiAdiSceneState::EnterGame);
        }
        world.DestroyImmediate(root);
        // Set to null so that TearDown doesn't destroy the same object again.
        root = nullptr;
    }
    EXPECT_TRUE(logs.Contains("Unknown anti-addiction level 9"));
}

TEST_F(AntiAddictionRulesTest, AListedHolidayGivesTheLongerAllowanceOnAWeekday) {
    // 30 December matches the clock below. On a plain Wednesday 9000 seconds would be past the
    // 5400 allowed; as a holiday the day allows 10800, which leaves 10800 - 9000 = 1800.
    holidays = {{10, 1}, {12, 30}};
    SetClock(test::kWednesday, 20, 30, 12, 30);
    Build();
    EXPECT_TRUE(Rules::IsHoliday(world));
    LoadPlayer(2, 9000);
    LogIn();
    EXPECT_TRUE(Shown(tip));
    EXPECT_EQ(Rules::leftTime(world), 1800.0f);
}

TEST_F(AntiAddictionRulesTest, ALoginOutsideTheStartSceneIsNeverStopped) {
    Build();
    // The controller was built in the start scene and survives this load, so the same object now
    // sees a login in another scene.
    ASSERT_TRUE(engine::SceneManager::LoadScene("1Home"));
    world.AdvanceFrames(1);
    SetClock(test::kWednesday, 23, 0);
    // In the start scene level 0 would be asked to verify and level 2 would meet the limit, so
    // both ways of being stopped are tried.
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        LoadPlayer(level, 99999);
        entered = 0;
        LogIn();
        EXPECT_EQ(entered, 1);
        EXPECT_FALSE(Shown(limit) || Shown(verify) || Shown(tip));
    }
}

TEST_F(AntiAddictionRulesTest, AVisitorIsAskedToVerifyAndMayPlayUntilAnHourToday) {
    // A visitor has 3600 seconds, and 3600 itself is already too much.
    struct Case {
        int played;
        bool tip;
    } cases[] = {{0, true}, {3599, true}, {3600, false}, {7200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        // At 10:00 a minor would be stopped, so the tip in the first two cases shows that the
        // evening hour isn't applied to visitors.
        SetClock(test::kTuesday, 10, 0);
        Build();
        LoadPlayer(0, c.played);
        entered = 0;
        LogIn();
        EXPECT_TRUE(Shown(verify)) << "an unverified player verifies first";
        EXPECT_EQ(entered, 0);
        // Opened by hand because the button belongs to this view; the test can then see the click
        // close it.
        choose->PresentView(true);
        controller->OnChooseVerifyView_EnterGameButtonClick();
        EXPECT_FALSE(Shown(choose));
        EXPECT_EQ(Shown(tip), c.tip);
        EXPECT_EQ(Shown(limit), !c.tip);
        if (!c.tip) {
            // A visitor can get past the limit by verifying, so the view offers that button and
            // hides the one for switching accounts.
            EXPECT_TRUE(limit->gotoVerifyAccountButton->activeSelf());
            EXPECT_FALSE(limit->switchAccountButton->activeSelf());
        }
        // Run in every case: where the limit came up, the tip was not open, and closing it must
        // not let the player in.
        tip->PresentView(false);
        EXPECT_EQ(entered, c.tip ? 1 : 0);
        world.DestroyImmediate(root);
        root = nullptr;
    }
}

TEST_F(AntiAddictionRulesTest, InTheGameTheEndOfTheHourStopsAMinorOnceAfterClosingTheOpenViews) {
    Build();
    LoadPlayer(2, 0);
    LogIn();
    // Closing the tip enters the game and moves the state to EnterGame, from which the check
    // during play takes over.
    tip->PresentView(false);
    ASSERT_EQ(entered, 1);
    // The last allowed minute: three frames pass and nothing may open.
    SetClock(test::kWednesday, 20, 59);
    world.AdvanceFrames(3);
    EXPECT_FALSE(Shown(limit));

    // These three are opened by hand, so that the next frame shows which of them the check closes.
    verify->PresentView(true);
    remaining->PresentView(true);
    choose->PresentView(true);
    SetClock(test::kWednesday, 21, 0);
    world.AdvanceFrames(1);
    EXPECT_TRUE(Shown(limit));
    EXPECT_FALSE(Shown(verify));
    EXPECT_FALSE(Shown(remaining));
    EXPECT_TRUE(Shown(choose)) << "the choice view is left as it is";
    EXPECT_EQ(controller->tipState, TipState::hadTipArriveTimeLimit);
    EXPECT_EQ(entered, 1);

    // The hour is still over during these five frames; tipState already records the tip, so the
    // view stays closed.
    limit->PresentView(false);
    world.AdvanceFrames(5);
    EXPECT_FALSE(Shown(limit)) << "once in the controller's life";
}

TEST_F(AntiAddictionRulesTest, TheInspectorMirrorsFollowTheCheckWhenLogIsSet) {
    Build();
    controller->log = true;
    LoadPlayer(3, 1000);
    LogIn();
    tip->PresentView(false);
    world.AdvanceFrames(1);
    EXPECT_EQ(controller->logUserLevel, 3);
    EXPECT_EQ(controller->logPlayedTime, 1000);
    // A Wednesday allows 5400 seconds, so 5400 - 1000 leaves 4400.
    EXPECT_EQ(controller->logReamingTime, 4400);
}

TEST_F(AntiAddictionRulesTest, ADisconnectionClosesTheTipWithoutLettingThePlayerIn) {
    Build();
    LoadPlayer(2, 0);
    LogIn();
    ASSERT_TRUE(Shown(tip));
    choose->PresentView(true);
    remaining->PresentView(true);
    // Raised by hand, as no connection exists in this test.
    TNetworkManager::onDisconnected().Invoke();
    EXPECT_FALSE(Shown(tip));
    EXPECT_FALSE(Shown(remaining));
    EXPECT_TRUE(Shown(choose));
    EXPECT_EQ(entered, 0) << "the login waits for the next one";
    // The tip was closed without running the stored callback, so the controller still holds a
    // login.
    EXPECT_TRUE(controller->waitingForViews());

    int second = 0;
    // A second login with a callback of its own: closing the tip runs this one, and entered
    // staying at 0 proves that the first was replaced and not queued.
    controller->AfterLogin([&] { ++second; });
    tip->PresentView(false);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(entered, 0) << "the next login replaced the stored one";
}

// What the player reaches once the success message of a verification
// closes, by the band the server pushed meanwhile and the hour.
TEST_F(AntiAddictionRulesTest, AfterAVerificationTheVerifiedBandDecides) {
    // The time is half past the given hour. An adult enters even at 23:30, and a teen gets the tip
    // at 20:30 and the limit at 22:30. Level 0 after a successful verification follows the minors'
    // hour and no longer the visitors' rule, so 21:30 gives the limit. Level 6 is unknown and is
    // treated as a minor.
    struct Case {
        const char* name;
        int pushedLevel;
        int hour;
        bool enters, tip, limit;
    } cases[] = {
        {"adult", 4, 23, true, false, false},
        {"teen in the hour", 2, 20, false, true, false},
        {"teen outside the hour", 2, 22, false, false, true},
        {"still unknown outside the hour", 0, 21, false, false, true},
        {"still unknown in the hour", 0, 20, false, true, false},
        {"an unknown band", 6, 20, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(test::kWednesday, c.hour, 30);
        Build();
        LoadPlayer(0, 0);
        entered = 0;
        LogIn();
        ASSERT_TRUE(Shown(verify));
        // Pushed before the reply is handled, because the band is needed by the time the success
        // message closes.
        PushLevel(c.pushedLevel);
        nameField->SetText("王小明");
        cidField->SetText("110101199003071233");
        controller->OnVerifyCallBack(JsonValue{{"state", "success"}});
        EXPECT_FALSE(Shown(verify));
        EXPECT_EQ(nameField->text(), "");
        EXPECT_EQ(cidField->text(), "") << "the form forgets what was typed";
        EXPECT_TRUE(Shown(succeeded));
        EXPECT_EQ(entered, 0) << "nothing before the message closes";
        // 72 frames of 1/60 second, enough for the success message to close by itself; what
        // follows is decided at that moment.
        world.AdvanceSeconds(1.2, 1.0 / 60.0);
        EXPECT_FALSE(Shown(succeeded));
        EXPECT_EQ(entered, c.enters ? 1 : 0);
        EXPECT_EQ(Shown(tip), c.tip);
        EXPECT_EQ(Shown(limit), c.limit);
        if (c.tip) {
            tip->PresentView(false);
            EXPECT_EQ(entered, 1);
        }
        world.DestroyImmediate(root);
        root = nullptr;
    }
}

TEST_F(AntiAddictionRulesTest, AFailedOrMalformedVerificationReplyKeepsTheFormOpen) {
    Build();
    LoadPlayer(0, 0);
    LogIn();
    // A plain refusal, a state that is a number, an object without a state, and a bare string
    // instead of an object. The string even says "success", yet it must not count as one.
    const JsonValue replies[] = {JsonValue{{"state", "failed"}, {"error_code", 3}}, JsonValue{{"state", 1}},
                                 JsonValue::object(), JsonValue("success")};
    nameField->SetText("王小明");
    for (const JsonValue& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // Closed before each reply, so that finding it open afterwards is due to this reply and
        // not to the one before.
        failed->PresentView(false);
        controller->OnVerifyCallBack(reply);
        EXPECT_EQ(nameField->text(), "王小明") << "kept for another try";
        EXPECT_TRUE(Shown(failed));
        EXPECT_TRUE(Shown(verify));
        EXPECT_FALSE(Shown(succeeded));
    }
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(logs.Contains("实名失败"));
    EXPECT_TRUE(logs.AllAt("实名失败", LogLevel::Test));
}

TEST_F(AntiAddictionRulesTest, TheTimeLimitViewSwitchesAccountOrQuits) {
    auto* app = world.CreateEntity("App")->AddComponent<AppController>();
    int logOuts = 0;
    // The subscription is kept in a variable so that it lasts until the end of the test.
    const auto sub = BaseAppController::onLogOut().Subscribe([&] { ++logOuts; });
    Build();
    // Set to EnterGame first, so that finding LoginScene afterwards shows that the click changed
    // it.
    AntiAddictionController::sceneState(world) = AntiAdiSceneState::EnterGame;
    controller->OnArriveTimeView_SwitchAccountButtonClick();
    EXPECT_EQ(logOuts, 1);
    EXPECT_EQ(Rules::sceneState(world), AntiAdiSceneState::LoginScene);
    controller->OnArriveTimeView_QuitGameButtonClick();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The request is held by the application and not by the world, so it is cleared before later
    // tests in the same process can see it.
    engine::Application::ClearQuitRequest();
    // This object isn't under root, so TearDown would not remove it.
    world.DestroyImmediate(&app->entity());
}

// The rules join the login only where the channel wants them.
class NoAntiCheckChannel final : public ChannelController {
public:
    bool AllowFastLogin() const override { return true; }
    bool allowGetUDID() const override { return true; }
    bool NeedAntiCheck() const override { return false; }
    bool isHardCoreChannel() const override { return false; }
};

TEST_F(AntiAddictionRulesTest, TheLoginStepRunsOnlyWhenTheChannelNeedsTheRules) {
    for (bool channelNeedsRules : {true, false}) {
        SCOPED_TRACE(channelNeedsRules);
        // A new world for each case, so that the channel object of one can't affect the other.
        engine::World device;
        engine::WorldScope scope(device);
        ASSERT_TRUE(engine::SceneManager::LoadScene("0Start"));
        device.AdvanceFrames(1);
        AntiAddictionController::SetClock(world, &clock);
        SetClock(test::kWednesday, 23, 0);
        device.CreateEntity("App")->AddComponent<AppController>();
        // With no channel object in the world the rules apply, so the first case needs none.
        if (!channelNeedsRules) device.CreateEntity("Channel")->AddComponent<NoAntiCheckChannel>();
        device.AdvanceFrames(1);
        // No views are wired to this controller, so the outcome is read from waitingForViews and
        // from the announcements.
        auto* rules = device.CreateEntity("AntiAddiction")->AddComponent<AntiAddictionController>();
        int announced = 0;
        const auto sub = BaseAppController::onLogin().Subscribe([&] { ++announced; });
        LoadPlayer(2, 0);
        // Raises the network's login event by hand. With the rules in place the app's own onLogin
        // is held back; without them it follows within this call.
        TNetworkManager::onLogin().Invoke();
        EXPECT_EQ(announced, channelNeedsRules ? 0 : 1);
        EXPECT_EQ(rules->waitingForViews(), channelNeedsRules);
        if (channelNeedsRules) {
            // Lets the held login go on, which raises the announcement that was missing above.
            rules->EnterGame();
            EXPECT_EQ(announced, 1);
        }
    }
}

}  // namespace
}  // namespace game
