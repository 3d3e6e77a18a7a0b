/*
 * Checks the lobby guide, which marks one button after another with a finger and explains the
 * finished step in a hint. Build wires the guide to three buttons and their views, PopUpsClosed
 * fires the event the finger waits for, and the tests advance frames by hand so that views open
 * and hints run out without real waiting. Progress is one integer in LocalDBCtrl, read back as the
 * index of the marked button, so a test that starts midway has to store it before Build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/GoToViewButton.h"
#include "framework/ui/Localization.h"
#include "framework/ui/UILockTarget.h"
#include "lobby/guide/Guider.h"
#include "lobby/home/HomeSceneController.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

// Three lobby buttons that each open a view, the finger marker, the hint
// view and the guide over them, on a fresh device.
class GuiderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is set first so that the reload takes the prefs from this test's own directory
        // and not from an earlier test.
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        engine::PlayerPrefs::Reload();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        Localization::SetLanguage("English");
    }
    void TearDown() override { engine::Application::SetPersistentDataPath(""); }

    // The guide entity stays inactive while its buttons, finger and hint are assigned and is
    // activated last, so the guide wakes with its fields filled. One frame then runs before a test
    // looks at it.
    void Build() {
        engine::Entity* g = world.CreateEntity("Guide");
        g->SetActive(false);
        guide = g->AddComponent<Guider>();
        for (int i = 0; i < 3; ++i) {
            engine::Entity* view = world.CreateEntity("View" + std::to_string(i));
            view->SetActive(false);
            views.push_back(view->AddComponent<BaseView>());
            engine::Entity* b = world.CreateEntity("Button" + std::to_string(i));
            b->SetActive(false);
            buttons.push_back(b->AddComponent<engine::Button>());
            b->AddComponent<GoToViewButton>()->targetView = views.back();
            b->SetActive(true);
            guide->targetButton.emplace_back(buttons.back());
        }
        engine::Entity* f = world.CreateEntity("Finger");
        guide->finger = f->AddComponent<UILockTarget>();
        f->SetActive(false);
        // As the template has it: the view stands, its frame shows and hides.
        engine::Entity* h = world.CreateEntity("Hint");
        hint = h->AddComponent<GuiderPushView>();
        frame = world.CreateEntity("Frame", &h->transform());
        frame->SetActive(false);
        hint->tTarget = frame;
        hint->text = world.CreateEntity("Text", &frame->transform())->AddComponent<engine::Text>();
        g->SetActive(true);
        world.AdvanceFrames(1);
    }
    // The home scene's pop-up queue has run empty.
    void PopUpsClosed() {
        HomeSceneController::onWaitViewQueueFinished().Invoke();
        world.AdvanceFrames(1);
    }
    // Both halves are needed: a hidden finger may still hold a target, and a visible one may point
    // at another button.
    bool FingerOn(int i) const {
        const UILockTarget* finger = guide->finger.get();
        return finger->entity().activeSelf() &&
               finger->lockTarget.get() == &buttons[static_cast<size_t>(i)]->transform();
    }
    bool HintShows(const std::string& text) const { return frame->activeSelf() && hint->text->text() == text; }

    // Declared before the world and so destroyed after it, since members go in reverse order; the
    // directory outlasts the world's teardown.
    testsupport::TempDir dataDir;
    engine::World world;
    Guider* guide = nullptr;
    GuiderPushView* hint = nullptr;
    engine::Entity* frame = nullptr;
    std::vector<engine::Button*> buttons;
    std::vector<BaseView*> views;
};

TEST_F(GuiderTest, TheFingerWaitsForThePopUpsThenMovesOnOnceTheMarkedButtonsViewOpened) {
    Build();
    EXPECT_FALSE(guide->finger->entity().activeSelf()) << "not before the pop-ups are closed";
    PopUpsClosed();
    EXPECT_TRUE(FingerOn(0));

    buttons[0]->Press();
    world.AdvanceFrames(2);
    ASSERT_TRUE(views[0]->entity().activeSelf());
    EXPECT_TRUE(HintShows(Localization::Get("Guide0")));
    EXPECT_TRUE(FingerOn(1));
    EXPECT_EQ(LocalDBCtrl::GetInt(Guider::kGuideIDKey), 1);
    // 4.9 s stays short of the 5 s, and 4.9 + 0.3 = 5.2 s is past them.
    world.AdvanceSeconds(4.9);
    EXPECT_TRUE(frame->activeSelf());
    world.AdvanceSeconds(0.3);
    EXPECT_FALSE(frame->activeSelf()) << "shown for 5 s";
}

TEST_F(GuiderTest, AFinishedGuideShowsNoMarker) {
    // Three buttons have the indices 0 to 2, so a stored 3 is one past the last and leaves nothing
    // to mark.
    LocalDBCtrl::SetInt(Guider::kGuideIDKey, 3);
    Build();
    PopUpsClosed();
    EXPECT_FALSE(guide->finger->entity().activeSelf());
    for (engine::Button* b : buttons) EXPECT_EQ(b->entity().GetComponent<GuiderCell>(), nullptr);
}

TEST_F(GuiderTest, TheGuideResumesAtTheStoredButton) {
    LocalDBCtrl::SetInt(Guider::kGuideIDKey, 2);
    Build();
    PopUpsClosed();
    EXPECT_TRUE(FingerOn(2));
    buttons[0]->Press();
    world.AdvanceFrames(2);
    EXPECT_FALSE(frame->activeSelf()) << "an unmarked button does not advance the guide";
    EXPECT_EQ(LocalDBCtrl::GetInt(Guider::kGuideIDKey), 2);
}

TEST_F(GuiderTest, ASecondHintIsShownAFull5SecondsFromItsPush) {
    Build();
    GuiderPushView::PushContent(world, "first");
    // At the first check the first hint is 2 + 4.8 = 6.8 s old and the second 4.8 s, so a timer
    // left over from the first push would already have hidden the frame. The last 0.4 s take the
    // second hint to 5.2 s.
    world.AdvanceSeconds(2);
    GuiderPushView::PushContent(world, "second");
    world.AdvanceSeconds(4.8);
    EXPECT_TRUE(HintShows("second"));
    world.AdvanceSeconds(0.4);
    EXPECT_FALSE(frame->activeSelf());
}

}  // namespace
}  // namespace game
