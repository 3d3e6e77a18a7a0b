/*
 * Wires the controller to its views in a small world and gives tests the steps to drive it. The
 * usual order is the holiday list and the clock, then Build, LoadPlayer and LogIn; the player goes
 * into the PlayerData singleton, and the outcome is read from the views and from the count in
 * entered. A test that builds again first destroys root and sets it to null.
 */
#pragma once
// The anti-addiction controller with every view it drives, on one object kept
// across scene loads, in a world whose scenes are "0Start" and "1Home" and
// whose clock a test sets. The player document holds the band and today's
// played seconds the test gives.
#include <gtest/gtest.h>

#include <string>

#include "account/antiaddiction/AntiAddictionController.h"
#include "account/antiaddiction/AntiAdiViews.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/TempDir.h"

namespace game::test {

// Time stands still until a test writes now, so a check at 20:59 can't slip into 21:00 while
// frames run.
class ManualLocalClock final : public AntiAddictionClock {
public:
    LocalDateTime now;
    LocalDateTime Now() const override { return now; }
};

// Days of the week by their number, 0 being Sunday.
inline constexpr int kSunday = 0, kMonday = 1, kTuesday = 2, kWednesday = 3, kSaturday = 6;

class AntiAddictionFixture : public ::testing::Test {
protected:
    // The scene files are written before the resource root points at them and the first load looks
    // for them. The default time, Wednesday 20:30, lies inside the hour in which minors may play.
    void SetUp() override {
        resources.Write("Scenes/BuildList.json", R"(["0Start", "1Home"])");
        resources.Write("Scenes/0Start.scene", R"({ "entities": [] })");
        resources.Write("Scenes/1Home.scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(resources.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("0Start"));
        world.AdvanceFrames(1);
        // The clock is handed over by address, so a later change of the time needs no second call.
        AntiAddictionController::SetClock(world, &clock);
        SetClock(kWednesday, 20, 30);
    }
    // root outlives scene loads, so it is destroyed by hand; tests that did this already have set
    // it to null. The resource root goes back to the shipped folder because the temporary one
    // vanishes with the fixture.
    void TearDown() override {
        if (root) world.DestroyImmediate(root);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    }

    // The weekday is set apart from the date and not checked against it, so a case can ask for a
    // Saturday and keep 30 December. The date matters for the holiday list.
    void SetClock(int weekday, int hour, int minute = 0, int month = 12, int day = 30) {
        clock.now = {2026, month, day, hour, minute, 0, weekday};
    }

    // Makes a view under root, which must exist already, and leaves it inactive, so that Shown
    // turns true when something presents it.
    template <typename V>
    V* View(const char* name) {
        engine::Entity* e = world.CreateEntity(name, &root->transform());
        auto* v = e->AddComponent<V>();
        e->SetActive(false);
        return v;
    }
    template <typename V>
    engine::Text* TextOf(V* view) {
        engine::Text* t = NewText(view);
        view->contentText = t;
        return t;
    }
    engine::Text* NewText(BaseView* view) {
        return world.CreateEntity("Text", &view->entity().transform())->AddComponent<engine::Text>();
    }
    engine::Entity* Child(BaseView* view, const char* name) {
        return world.CreateEntity(name, &view->entity().transform());
    }

    // Builds the controller and its views; the controller wakes last, at the
    // clock's current day.
    void Build() {
        root = world.CreateEntity("AntiAddiction");
        engine::Object::DontDestroyOnLoad(root);
        // Switched off before the controller is added, so that it doesn't wake while its view
        // fields are still null; SetActive(true) further down wakes it fully wired.
        root->SetActive(false);
        controller = root->AddComponent<AntiAddictionController>();
        // Handed over here, before the controller wakes, so a test has to fill the list before it
        // calls Build.
        controller->holidays = holidays;
        choose = View<BaseView>("ChooseVerifyView");
        verify = View<BaseView>("VerifyView");
        limit = View<AntiAdi_ArriveTimeLimitView>("ArriveTimeLimitView");
        limitText = TextOf(limit);
        limit->switchAccountButton = Child(limit, "SwitchAccount");
        limit->gotoVerifyAccountButton = Child(limit, "GoToVerify");
        tip = View<AntiAdi_HealthyGameTipView>("HealthyTipView");
        tipText = TextOf(tip);
        remaining = View<AntiAdi_RemainingTimeView>("RemainingTimeView");
        remainingText = TextOf(remaining);
        remaining->geToVerifyViewButton = Child(remaining, "GoToVerify");
        succeeded = View<AutoCloseView>("VerifySucceeded");
        failed = View<BaseView>("VerifyFailed");
        auto field = [&](const char* name) {
            return world.CreateEntity(name, &verify->entity().transform())->AddComponent<engine::InputField>();
        };
        nameField = field("Name");
        cidField = field("Cid");
        controller->chooseVerifyView = choose;
        controller->verifyView = verify;
        controller->nameInputField = nameField;
        controller->cidInputField = cidField;
        controller->arriveTimeLimitView = limit;
        controller->healthyTipView = tip;
        controller->remainingTimeView = remaining;
        controller->alertVerifySucceedView = succeeded;
        controller->alertVerifyFailedView = failed;
        root->SetActive(true);
        // The state is kept for the world and not in the controller, so a value such as EnterGame
        // from an earlier build has to be put back.
        AntiAddictionController::sceneState(world) = AntiAdiSceneState::LoginScene;
    }

    // The player document of a login with this band and today's seconds.
    static void LoadPlayer(int level, int playedSeconds) {
        // Each group is JSON text inside the document, so the player is dumped to a string and the
        // other groups are the text "{}" instead of empty objects.
        JsonValue content = JsonValue::object();
        content["player"] =
            JsonValue{{"id", 1}, {"ppw", "p"}, {"antiadi_level", level}, {"antiadi_today_game_time", playedSeconds}}
                .dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
    }
    // Changes the band alone, as a push during the session does; the player's other values stay as
    // LoadPlayer set them.
    static void PushLevel(int level) {
        ASSERT_TRUE(PlayerData::Singleton().ReceiveChangeJdata(JsonValue{{"antiadi_level", level}}));
    }

    // The callback runs at once when nothing stops the player, or later when the view in the way
    // closes; entered counts each run.
    void LogIn() {
        controller->AfterLogin([this] { ++entered; });
    }
    // Reads the view's own flag, so it tells whether the view was presented whatever the state of
    // its parents.
    static bool Shown(const BaseView* view) { return view->entity().activeSelf(); }

    LogCapture logs;
    testsupport::TempDir resources;
    engine::World world;
    ManualLocalClock clock;
    std::vector<HolidayDate> holidays;
    engine::Entity* root = nullptr;
    AntiAddictionController* controller = nullptr;
    BaseView* choose = nullptr;
    BaseView* verify = nullptr;
    AntiAdi_ArriveTimeLimitView* limit = nullptr;
    engine::Text* limitText = nullptr;
    AntiAdi_HealthyGameTipView* tip = nullptr;
    engine::Text* tipText = nullptr;
    AntiAdi_RemainingTimeView* remaining = nullptr;
    engine::Text* remainingText = nullptr;
    AutoCloseView* succeeded = nullptr;
    BaseView* failed = nullptr;
    engine::InputField* nameField = nullptr;
    engine::InputField* cidField = nullptr;
    // Counts over the whole test, so tests with several cases set it back to 0 before each login.
    int entered = 0;
};

}  // namespace game::test
