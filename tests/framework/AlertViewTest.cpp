/*
 * Drives the popup views through a simulated world and checks what the player would see and which
 * callbacks fire. A test instantiates a view from its template into the fixture's world, shows it
 * through a static entry point or a member function, presses buttons found by path and advances
 * the frames by hand. Callbacks write into locals or fixture members, which are compared
 * afterwards. The resource root has to be set before a template is loaded, which the base fixture
 * does in its set-up. Alert tests share a fixture that has already placed the alert, while the
 * others place the view they need, or none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "account/modules/NetNoticeModule.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/AutoCloseView.h"
#include "framework/ui/ChooseAmountView.h"
#include "framework/ui/GoToDescViewButton.h"
#include "framework/ui/Localization.h"
#include "framework/ui/PushView.h"
#include "framework/ui/TextModifyView.h"
#include "framework/ui/TipView.h"

namespace game {
namespace {

// An eighth of a second is exact in binary floating point, so adding frames up gathers no rounding
// error: 4 frames are exactly 0.5 s and 8 are exactly 1 s.
constexpr double kFrame = 0.125;

// The shipped view templates, placed in a fresh world.
class ViewTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }

    // Returns null after recording a failure, because the fatal ASSERT macros can't be used in a
    // function that returns a value. Callers therefore assert on the result before they use it.
    template <typename T>
    T* Place(std::string_view path) {
        const auto* original = engine::Resources::Load<engine::EntityTemplate>(path);
        if (!original) {
            ADD_FAILURE() << "missing template " << path;
            return nullptr;
        }
        engine::Entity* clone = engine::Instantiate(*original);
        T* view = clone ? clone->GetComponent<T>() : nullptr;
        if (!view) ADD_FAILURE() << path << " has no view component";
        // One frame passes before the caller gets the view, so a test starts from a view that has
        // already lived through a frame.
        world.AdvanceFrames(1, kFrame);
        return view;
    }
    // Gives null when the path or its Button is absent. The tests press the result unchecked, so a
    // path here must match the template's hierarchy.
    static engine::Button* ButtonAt(engine::Component& view, std::string_view path) {
        engine::Entity* e = view.entity().FindChild(path);
        return e ? e->GetComponent<engine::Button>() : nullptr;
    }
    // 8 frames of 0.125 s make one second, time enough for a view to finish opening or closing.
    void Settle() { world.AdvanceFrames(8, kFrame); }

    engine::World world;
};

// ---- alert

class AlertViewTest : public ViewTemplateTest {
protected:
    // The base set-up comes first because Place loads from the root it sets. The instance check
    // matters since the tests below call static functions and then look at this pointer: both must
    // mean the same view.
    void SetUp() override {
        ViewTemplateTest::SetUp();
        alert = Place<AlertView>("3UI/AlertView");
        ASSERT_NE(alert, nullptr);
        ASSERT_EQ(AlertView::instance(), alert);
    }
    bool Shown() const { return alert->entity().FindChild("Panel")->activeSelf(); }
    // Asks for activeInHierarchy, so a group counts as shown only while Panel above it is active
    // too. Shown() looks at Panel's own flag.
    bool GroupShown(std::string_view group) const {
        return alert->entity().FindChild(std::string("Panel/") + std::string(group))->activeInHierarchy();
    }
    std::string Text() const { return alert->alertText->text(); }

    AlertView* alert = nullptr;
    std::vector<bool> answers;
};

TEST_F(AlertViewTest, AQueryIsAnsweredOnceAndBeforeTheBoxCloses) {
    struct Case {
        const char* button;
        bool answer;
    };
    // Both answers go through the same view, so the second round also proves that the first left
    // it fit for use.
    for (const Case c : {Case{"Panel/QueryGroup/Confirm", true}, Case{"Panel/QueryGroup/Cancel", false}}) {
        answers.clear();
        bool openDuringAnswer = false;
        AlertView::ShowQueryView("开始？", [&](bool yes) {
            answers.push_back(yes);
            // The state is checked besides the panel's flag, because a box that has begun to close
            // may still have its panel active.
            openDuringAnswer = Shown() && alert->viewState != ViewState::Closing;
        });
        Settle();
        EXPECT_EQ(Text(), "开始？");
        EXPECT_TRUE(GroupShown("QueryGroup"));
        EXPECT_FALSE(GroupShown("ConfirmGroup"));
        ButtonAt(*alert, c.button)->Press();
        Settle();
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.button;
        EXPECT_TRUE(openDuringAnswer);
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(GroupShown("QueryGroup"));
        // The handler is called directly, since the button's group is hidden by now. Had the
        // callback been kept, this would add a second entry to answers.
        alert->OnConfirmButtonClick();
        EXPECT_EQ(answers.size(), 1u) << "a second click calls nothing";
    }
}

// Two ways of replacing a query are tried: the overload without a callback parameter, and an
// explicit nullptr. In both, a confirm that still reached the query's callback would push true
// into answers.
TEST_F(AlertViewTest, AnAlertShownWithoutACallbackDropsTheEarlierOne) {
    AlertView::ShowQueryView("删除？", [&](bool yes) { answers.push_back(yes); });
    AlertView::ShowAlertView("网络断开");  // text only: the query's buttons are still up
    Settle();
    alert->OnConfirmButtonClick();
    AlertView::ShowQueryView("删除？", [&](bool yes) { answers.push_back(yes); });
    AlertView::ShowAlertView("已保存", nullptr);
    alert->OnConfirmButtonClick();
    EXPECT_TRUE(answers.empty());
}

// The first callback shows a new alert while the first box is still handling its click. If the
// close that follows an answer didn't notice this, it would hide the second alert or drop its
// callback.
TEST_F(AlertViewTest, AnAlertShownFromInsideAnAnswerStaysOpen) {
    AlertView::ShowQueryView("first", [&](bool yes) {
        answers.push_back(yes);
        AlertView::ShowAlertView("second", [&](bool ok) { answers.push_back(ok); });
    });
    Settle();
    ButtonAt(*alert, "Panel/QueryGroup/Confirm")->Press();
    // Gives a close left over from the first answer time to take effect, so that Shown() below
    // would catch it.
    Settle();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), "second");
    EXPECT_TRUE(GroupShown("ConfirmGroup"));
    ButtonAt(*alert, "Panel/ConfirmGroup/Confirm")->Press();
    Settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(Shown());
}

TEST_F(AlertViewTest, ASceneLoadClosesTheAlertWithoutAnswering) {
    // Without this the scene load would destroy the alert along with its scene, and the pointer
    // used below would dangle.
    engine::Object::DontDestroyOnLoad(alert);
    AlertView::ShowQueryView("q", [&](bool yes) { answers.push_back(yes); });
    Settle();
    ASSERT_TRUE(engine::SceneManager::LoadScene("0Start"));
    Settle();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(GroupShown("QueryGroup"));
    alert->OnConfirmButtonClick();
    EXPECT_TRUE(answers.empty());
}

TEST_F(AlertViewTest, AnAnswerWhoseListenerIsGoneIsDroppedAndTheBoxStillCloses) {
    engine::Entity* listener = engine::Entity::Create("listener");
    // The braces pair the callback with the entity it belongs to. Once that entity is destroyed
    // the callback must be skipped, yet the click still has to close the box.
    AlertView::ShowQueryView("q", {listener, [&](bool yes) { answers.push_back(yes); }});
    Settle();
    engine::Object::DestroyImmediate(listener);
    ButtonAt(*alert, "Panel/QueryGroup/Confirm")->Press();
    Settle();
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(Shown());
}

TEST_F(AlertViewTest, OnlyTheLocalizeKeyFormsTranslate) {
    // The header row names the languages and the first column holds the keys, so with 中文 chosen
    // Alt_Failed reads 失败. A key without a row, such as Alt_Unknown, is shown as it stands.
    ASSERT_TRUE(Localization::LoadCSV("KEY,English,中文\nAlt_Failed,Failed,失败\n"));
    Localization::SetLanguage("中文");
    const auto noCallback = [](bool) {};
    std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { AlertView::ShowAlertView("Alt_Failed"); }, "Alt_Failed"},
        {[&] { AlertView::ShowAlertView("Alt_Failed", noCallback); }, "Alt_Failed"},
        {[&] { AlertView::ShowQueryView("Alt_Failed", noCallback); }, "Alt_Failed"},
        {[] { AlertView::ShowAlertViewByLocalizeKey("Alt_Failed"); }, "失败"},
        {[&] { AlertView::ShowAlertViewByLocalizeKey("Alt_Failed", noCallback); }, "失败"},
        {[&] { AlertView::ShowQueryViewByLocalizeKey("Alt_Failed", noCallback); }, "失败"},
        {[] { AlertView::ShowAlertViewByLocalizeKey("Alt_Unknown"); }, "Alt_Unknown"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].first();
        EXPECT_EQ(Text(), cases[i].second) << "case " << i;
    }
    EXPECT_EQ(alert->alertText->alignment(), engine::TextAnchor::MiddleCenter);
    // The table and the language are static state, so they are dropped here before another test
    // runs.
    Localization::Reset();
}

// Uses the base fixture without placing a view, so each static call finds no instance. The frames
// then give a deferred callback the chance to show itself.
TEST_F(ViewTemplateTest, TheStaticEntryPointsDoNothingWithoutTheirView) {
    int calls = 0;
    AlertView::ShowQueryView("q", [&](bool) { ++calls; });
    AlertView::ShowAlertViewByLocalizeKey("Alt_Failed", [&](bool) { ++calls; });
    AlertView::ShowButton([&](bool) { ++calls; });
    AlertView::HideView();
    PushView::PushContent("text");
    ChooseAmountView::ShowView([&](int) { ++calls; }, [&] { ++calls; }, 5, "n");
    TextModifyView::ShowView("name", [&](bool, std::string) { ++calls; });
    world.AdvanceFrames(4, kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AlertView::instance(), nullptr);
}

// ---- amount picker

TEST_F(ViewTemplateTest, TheAmountPickerKeepsTheAmountWithin1AndItsMaximum) {
    auto* picker = Place<ChooseAmountView>("3UI/ChooseAmountView");
    ASSERT_NE(picker, nullptr);
    struct Case {
        int max;
        const char* typed;
        int amount;
    };
    // The limit itself is held between 1 and 100: a maximum of 0 allows 1, and 500 allows 100, so
    // 250 becomes 100. Text that isn't a number gives 1, and so does one too large for an int,
    // which doesn't fall to the maximum. Blanks around 42 are ignored.
    for (const Case c : {Case{0, "5", 1}, Case{500, "250", 100}, Case{100, "abc", 1}, Case{100, "0", 1},
                         Case{100, "-3", 1}, Case{100, " 42 ", 42}, Case{100, "99999999999", 1}, Case{7, "7", 7}}) {
        ChooseAmountView::ShowView(nullptr, nullptr, c.max, "数量");
        picker->amountText->SetText(c.typed);
        // Raised by hand, as when the player finishes typing. The handler must also write the
        // corrected amount back into the field, which the last check of the loop compares.
        picker->amountText->onEndEdit.Invoke(c.typed);
        EXPECT_EQ(picker->Amount(), c.amount) << c.max << " '" << c.typed << "'";
        EXPECT_EQ(picker->amountText->text(), std::to_string(c.amount));
    }

    std::vector<int> chosen;
    int cancels = 0;
    ChooseAmountView::ShowView([&](int n) { chosen.push_back(n); }, [&] { ++cancels; }, 3, "数量");
    Settle();
    ButtonAt(*picker, "Panel/Reduce")->Press();
    EXPECT_EQ(picker->Amount(), 1);
    // From 1 the presses give 2 and 3, and the remaining three are held at the maximum of 3.
    for (int i = 0; i < 5; ++i) ButtonAt(*picker, "Panel/Add")->Press();
    EXPECT_EQ(picker->Amount(), 3);
    ButtonAt(*picker, "Panel/Confirm")->Press();
    picker->OnConfirmButtonClick();
    picker->OnCancelButtonClick();
    EXPECT_EQ(chosen, std::vector<int>{3}) << "answered once, both callbacks cleared";
    EXPECT_EQ(cancels, 0);
}

// ---- text entry

TEST_F(ViewTemplateTest, TheTextDialogAnswersOnceAndCancelGivesFalseAndNoText) {
    auto* dialog = Place<TextModifyView>("3UI/TextModifyView");
    ASSERT_NE(dialog, nullptr);
    std::vector<std::pair<bool, std::string>> got;
    auto record = [&](bool ok, std::string text) { got.emplace_back(ok, std::move(text)); };

    TextModifyView::ShowView("坦克王", record);
    EXPECT_EQ(dialog->textInput->text(), "坦克王");
    dialog->textInput->SetText("新名字");
    ButtonAt(*dialog, "Panel/Confirm")->Press();
    dialog->OnConfirmButtonClick();
    // A show with a null callback replaces the recorder, so this confirm adds nothing to got and
    // the final list has two entries for three shows.
    TextModifyView::ShowView("x", nullptr);
    dialog->OnConfirmButtonClick();
    TextModifyView::ShowView("y", record);
    dialog->OnCancelButtonClick();
    EXPECT_EQ(got, (std::vector<std::pair<bool, std::string>>{{true, "新名字"}, {false, ""}}));
}

// ---- push toast

TEST_F(ViewTemplateTest, APushedTextFitsItsFrameAndGoesAfterFiveSecondsOfRealTime) {
    auto* push = Place<PushView>("3UI/PushView");
    ASSERT_NE(push, nullptr);
    engine::Entity* frame = push->entity().FindChild("Frame");
    // With the scale at zero scaled time stands still, so the toast can only vanish below if it
    // counts unscaled time.
    engine::Time::SetTimeScale(0);  // a paused game
    NetNoticeModule::OnPush("今晚八点双倍经验");
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_EQ(push->text->text(), "今晚八点双倍经验");
    // The frame is the text's preferred size plus 20 in each direction.
    const engine::Vector2 size = frame->GetComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_FLOAT_EQ(size.x, push->text->preferredWidth() + 20.0f);
    EXPECT_FLOAT_EQ(size.y, push->text->preferredHeight() + 20.0f);
    // 4.5 s leaves the toast up and 5.5 s in total finds it gone, which brackets the five seconds
    // without depending on the exact frame.
    world.AdvanceSeconds(4.5, kFrame);
    EXPECT_TRUE(frame->activeSelf());
    world.AdvanceSeconds(1.0, kFrame);
    EXPECT_FALSE(frame->activeSelf());
}

// ---- self-closing message

TEST_F(ViewTemplateTest, AShortMessageClosesASecondAfterItsLastShowOrAtAClick) {
    auto* message = Place<AutoCloseView>("3UI/AutoCloseView");
    ASSERT_NE(message, nullptr);
    engine::Entity* panel = message->entity().FindChild("Panel");
    int closes = 0;
    message->PresentViewWithContent("已领取", [&] { ++closes; });
    world.AdvanceSeconds(0.5, kFrame);
    message->PresentViewWithContent("", nullptr);  // an empty text keeps the last
    EXPECT_EQ(message->contentText->text(), "已领取");
    // Now 1.25 s after the first show but only 0.75 s after the second. A wait that wasn't
    // restarted would have closed the panel already.
    world.AdvanceSeconds(0.75, kFrame);
    EXPECT_TRUE(panel->activeSelf()) << "the second show restarted the wait";
    world.AdvanceSeconds(1.0, kFrame);
    EXPECT_FALSE(panel->activeSelf());
    // The one close counted comes from the first show's callback, as the second show passed null.
    EXPECT_EQ(closes, 1);

    message->PresentViewWithContent("再次", nullptr);
    EXPECT_TRUE(message->contentText->entity().activeSelf()) << "the text shows again";
    Settle();
    ButtonAt(*message, "Panel")->Press();
    Settle();
    EXPECT_FALSE(panel->activeSelf());
    world.AdvanceSeconds(2.0, kFrame);
    EXPECT_EQ(closes, 1);
}

// ---- tooltip

TEST_F(ViewTemplateTest, ATipButtonOpensItsViewAndPutsTheTipAtItself) {
    auto* tip = Place<TipView>("3UI/TipView");
    ASSERT_NE(tip, nullptr);
    engine::Entity* b = engine::Entity::Create("help");
    b->transform().SetPosition({120, 80, 0});
    auto* button = b->AddComponent<engine::Button>();
    auto* desc = b->AddComponent<GoToDescViewButton>();
    desc->targetView = tip;
    // The button stands in the world on its own, outside a view, so there is no current view to
    // close.
    desc->closeCurrentView = false;
    desc->tipView = tip;
    desc->buttonContent = "射程：30米";
    // The fields are set after AddComponent, so a frame passes before the press to let the
    // component start with them in place.
    world.AdvanceFrames(1, kFrame);
    button->Press();
    Settle();
    EXPECT_TRUE(tip->entity().FindChild("Panel")->activeSelf());
    EXPECT_EQ(tip->contentText->text(), "射程：30米");
    EXPECT_EQ(tip->descRoot->position(), engine::Vector3(120, 80, 0));
}

}  // namespace
}  // namespace game
