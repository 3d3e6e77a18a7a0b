/*
 * Drives views through their opening and closing tweens and checks the order of the presentation
 * events, what the view stack holds and which entities end up active. The fixture owns the world
 * and a log filled by one subscription; a test shows views or goes back, steps frames until the
 * tweens are over, then takes the log and compares it. Events are logged when a presentation is
 * asked for, while an entity is hidden only when its closing tween ends, so several tests look at
 * both moments. The first tests go through the control center, and the later ones use views,
 * buttons and the press scaler directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/BackButton.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/GoToViewButton.h"
#include "framework/ui/TScale.h"
#include "framework/ui/UIPressScaler.h"
#include "presentation/audio/AudioController.h"

namespace game {
namespace {

// Exact in binary, so two of these frames add up to the 0.25 s of a tween without rounding.
constexpr double kViewFrame = 0.125;

// Views that take 0.25 s to open or close, on one scene's view stack; every
// open and close is recorded as "+A" or "-A".
class ViewStackTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world whose event is subscribed to
    // already exists.
    ViewStackTest() {
        sub = BaseView::onViewPresentedCallBack().Subscribe(
            [this](BaseView& v, bool present) { log.push_back((present ? "+" : "-") + v.entity().name()); });
    }

    // The view is handed back with its entity inactive, so the first PresentView(true) is what
    // brings it up.
    BaseView* MakeView(const std::string& name) {
        engine::Entity* e = engine::Entity::Create(name);
        auto* tween = e->AddComponent<TScale>();
        tween->duration = 0.25f;
        auto* view = e->AddComponent<BaseView>();
        e->SetActive(false);
        return view;
    }
    // The first view is not yet shown on return. Callers step a frame before they use the stack.
    BaseViewControlCenter* MakeCenter(BaseView* first) {
        auto* center = engine::Entity::Create("center")->AddComponent<BaseViewControlCenter>();
        center->currentView = first;
        center->Awake();  // the template would have set the first view before waking
        return center;
    }
    // Eight frames make 1 s, four times a tween, which leaves room for the closing of one view and
    // the opening of the next.
    void Settle() { world.AdvanceFrames(8, kViewFrame); }
    // Empties the log as it reads it, so each comparison covers only the events since the previous
    // call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    engine::World world;
    std::vector<std::string> log;
    // Declared last and so destroyed first, while the log its handler writes to and the world
    // still exist.
    engine::Subscription sub;
};

TEST_F(ViewStackTest, BackRetracesTheShownViewsInReverse) {
    BaseView* a = MakeView("A");
    BaseView* b = MakeView("B");
    BaseView* c = MakeView("C");
    BaseViewControlCenter* center = MakeCenter(a);
    world.AdvanceFrames(1, kViewFrame);  // start shows the first view
    Settle();
    EXPECT_EQ(Take(), std::vector<std::string>{"+A"});
    EXPECT_EQ(center->defaultView.get(), a);

    // Passing true closes the view being left, which is the "-A" before "+B". With A and then B
    // left behind, two steps back lead from C to A.
    center->ShowTargetView(b, true);
    Settle();
    center->ShowTargetView(c, true);
    Settle();
    EXPECT_EQ(Take(), (std::vector<std::string>{"-A", "+B", "-B", "+C"}));
    EXPECT_FALSE(a->entity().activeSelf());

    center->Back(false);
    Settle();
    center->Back(false);
    Settle();
    EXPECT_EQ(Take(), (std::vector<std::string>{"-C", "+B", "-B", "+A"}));
    EXPECT_TRUE(a->entity().activeSelf());
    EXPECT_FALSE(c->entity().activeSelf());

    // No earlier view is left, yet Back still closes A and clears currentView. Only the call after
    // that finds nothing to do and logs nothing.
    center->Back(false);
    Settle();
    EXPECT_EQ(Take(), std::vector<std::string>{"-A"});
    EXPECT_FALSE(center->currentView);
    center->Back(false);
    EXPECT_TRUE(Take().empty()) << "nothing left to go back from";
}

TEST_F(ViewStackTest, ABackDuringTheClosingOfThePreviousBackIsIgnored) {
    BaseView* a = MakeView("A");
    BaseView* b = MakeView("B");
    BaseView* c = MakeView("C");
    BaseViewControlCenter* center = MakeCenter(a);
    world.AdvanceFrames(1, kViewFrame);
    center->ShowTargetView(b, true);
    center->ShowTargetView(c, true);
    Settle();
    Take();
    // Both events are logged within the call, with no frame in between, but C stays in the Closing
    // state until its tween ends.
    center->Back(false);
    ASSERT_EQ(c->viewState, ViewState::Closing);
    // Were this second call accepted, the log would go on with "-B" and "+A" and the current view
    // would be A.
    center->Back(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"-C", "+B"}));
    EXPECT_EQ(center->currentView.get(), b);
    Settle();
    center->Back(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"-B", "+A"})) << "accepted once the close is over";
}

TEST_F(ViewStackTest, ReShowingTheCurrentViewDoesNotPushIt) {
    BaseView* a = MakeView("A");
    BaseView* b = MakeView("B");
    BaseViewControlCenter* center = MakeCenter(a);
    world.AdvanceFrames(1, kViewFrame);
    center->ShowTargetView(b, true);
    // The pool must hold A alone. A second entry for B would make the next Back return to B itself
    // instead of A.
    center->ShowTargetView(b, true);
    EXPECT_EQ(center->viewsPool.size(), 1u);
    Settle();
    center->Back(false);
    Settle();
    EXPECT_EQ(center->currentView.get(), a);
    EXPECT_TRUE(center->viewsPool.empty());
}

TEST_F(ViewStackTest, AViewLeftOpenUnderneathIsStillPushedAndPresentedAgainOnBack) {
    BaseView* a = MakeView("A");
    BaseView* b = MakeView("B");
    BaseViewControlCenter* center = MakeCenter(a);
    world.AdvanceFrames(1, kViewFrame);
    Settle();
    Take();
    center->ShowTargetView(b, false);
    Settle();
    EXPECT_TRUE(a->entity().activeSelf());
    // A never closed, so the log has no "-A", but going back still presents it again and a
    // listener hears "+A" for a view that was already open.
    center->Back(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"+B", "-B", "+A"}));
}

TEST_F(ViewStackTest, AOneShotCallbackRunsOnceAfterTheViewIsHidden) {
    BaseView* v = MakeView("V");
    v->PresentView(true);
    Settle();
    int closes = 0;
    bool hiddenWhenCalled = false;
    v->PresentView(false, nullptr, [&] {
        ++closes;
        // The entity's state is read inside the callback, since after Settle it would be inactive
        // whichever of the two came first.
        hiddenWhenCalled = !v->entity().activeSelf();
    });
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(hiddenWhenCalled);
    // The second round passes no callback, so a count above 1 would mean that the first one had
    // stayed stored.
    v->PresentView(true);
    Settle();
    v->PresentView(false);
    Settle();
    EXPECT_EQ(closes, 1) << "the next close without a callback runs none";
}

TEST_F(ViewStackTest, ACallbackStoredByTheRunningCallbackWaitsForTheNextFinish) {
    BaseView* v = MakeView("V");
    int second = 0;
    v->PresentView(true);
    Settle();
    // The slot is refilled while its old content is running. The new callback must neither run in
    // this same finish nor be wiped by the clearing that belongs to the old one, so second is 0
    // now and 1 after the next close.
    v->PresentView(false, nullptr, [&] { v->onCloseCallBack = [&] { ++second; }; });
    Settle();
    EXPECT_EQ(second, 0);
    v->PresentView(true);
    Settle();
    v->PresentView(false);
    Settle();
    EXPECT_EQ(second, 1);
}

TEST_F(ViewStackTest, ACallbackBoundToADestroyedListenerIsDropped) {
    BaseView* v = MakeView("V");
    engine::Entity* listener = engine::Entity::Create("listener");
    int calls = 0;
    v->PresentView(true);  // a first show of a hidden view finds no tween and is over at once
    v->PresentView(false);
    Settle();
    // The callback is tied to the listener entity, which is destroyed while the opening tween is
    // still running; the zero count asserted next confirms that. When the tween ends, the callback
    // is not run and its slot is emptied.
    v->PresentView(true, {listener, [&] { ++calls; }}, nullptr);
    ASSERT_EQ(calls, 0);
    engine::Object::DestroyImmediate(listener);
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(v->onPresentedCallBack);
}

TEST_F(ViewStackTest, CompanionViewsFollowAndExtraCloseViewsGoTheOtherWay) {
    BaseView* v = MakeView("V");
    BaseView* companion = MakeView("Companion");
    BaseView* hidden = MakeView("Covered");
    // The covered view has to be open beforehand, or there would be nothing for v to close.
    hidden->PresentView(true);
    Settle();
    v->additionalViews = {companion};
    v->extraCloseViews = {hidden};
    v->PresentView(true);
    Settle();
    EXPECT_TRUE(companion->entity().activeSelf());
    EXPECT_FALSE(hidden->entity().activeSelf());
    v->PresentView(false);
    Settle();
    EXPECT_FALSE(companion->entity().activeSelf());
    EXPECT_TRUE(hidden->entity().activeSelf()) << "reopened when the view closed";
}

TEST_F(ViewStackTest, ButtonsDriveTheStackAndRaiseTheirSoundEvents) {
    BaseView* a = MakeView("A");
    BaseView* b = MakeView("B");
    BaseViewControlCenter* center = MakeCenter(a);
    int goClicks = 0;
    int backClicks = 0;
    auto goSub = GoToViewButton::onGoToViewButtonClick().Subscribe([&] { ++goClicks; });
    auto backSub = BackButton::onBackButtonClick().Subscribe([&] { ++backClicks; });
    engine::Entity* sounds = engine::Entity::Create("sounds");
    auto* source = sounds->AddComponent<engine::AudioSource>();
    auto* audio = sounds->AddComponent<AudioController>();
    audio->audioSource = source;
    // The clip lasts one second, so it is still sounding when the count is read straight after the
    // press.
    audio->uiClick = engine::AudioClip::Create("click", 44100, 1, 44100);

    engine::Entity* goEntity = engine::Entity::Create("go", &a->transform());
    auto* goButton = goEntity->AddComponent<engine::Button>();
    auto* go = goEntity->AddComponent<GoToViewButton>();
    go->targetView = b;
    go->viewControlCenter = center;
    // BackButton is given no control center. Its only link to the stack is its place under the
    // center's entity, whereas the go button has its center set directly.
    engine::Entity* backEntity = engine::Entity::Create("back", &center->transform());
    auto* backButton = backEntity->AddComponent<engine::Button>();
    backEntity->AddComponent<BackButton>();
    world.AdvanceFrames(1, kViewFrame);
    Settle();

    // The engine buttons are pressed instead of calling OnClick, so this also checks that the two
    // components attach themselves to the Button on their entity.
    goButton->Press();
    EXPECT_EQ(source->oneShotsPlaying(), 1) << "the click sound";
    Settle();
    EXPECT_EQ(center->currentView.get(), b);
    backButton->Press();
    Settle();
    EXPECT_EQ(center->currentView.get(), a);
    EXPECT_EQ(goClicks, 1);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(ViewStackTest, AGoToButtonWithoutAStackClosesTheViewAroundIt) {
    BaseView* outer = MakeView("Outer");
    BaseView* stackCurrent = MakeView("Current");
    BaseView* target = MakeView("Target");
    BaseViewControlCenter* center = MakeCenter(stackCurrent);
    world.AdvanceFrames(1, kViewFrame);
    outer->PresentView(true);
    Settle();
    // With no viewControlCenter set, the button presents its target and closes the view it sits
    // under, Outer. A center exists in the scene but is not used in its place.
    auto* go = engine::Entity::Create("go", &outer->transform())->AddComponent<GoToViewButton>();
    go->targetView = target;
    go->OnClick();
    Settle();
    EXPECT_TRUE(target->entity().activeSelf());
    EXPECT_FALSE(outer->entity().activeSelf());
    EXPECT_TRUE(stackCurrent->entity().activeSelf()) << "the stack is not touched";
    EXPECT_EQ(center->currentView.get(), stackCurrent);
}

TEST_F(ViewStackTest, AQuickTapShrinksFullyAndSpringsBack) {
    engine::Entity* e = engine::Entity::Create("button");
    auto* press = e->AddComponent<UIPressScaler>();
    EXPECT_EQ(press->Group(), UIPressScaler::g);
    engine::PointerEventData data;
    press->OnPointerDown(data);
    // A quarter frame is about 0.03 s, short enough for the release to come in the middle of the
    // shrink.
    world.AdvanceFrames(1, kViewFrame / 4);
    press->OnPointerUp(data);  // still shrinking
    float smallest = 1.0f;
    for (int i = 0; i < 40; ++i) {
        world.AdvanceFrames(1, kViewFrame / 4);
        // The lowest scale is sampled at every step because it is passed through on the way back.
        // Reaching 0.9 shows that the early release did not cut the shrink short, and the 40
        // steps, 1.25 s, leave time to return to 1.
        smallest = std::min(smallest, e->transform().localScale().x);
    }
    EXPECT_FLOAT_EQ(smallest, 0.9f);
    EXPECT_FLOAT_EQ(e->transform().localScale().x, 1.0f);
    EXPECT_TRUE(press->enabled()) << "it stays enabled between presses";
}

}  // namespace
}  // namespace game
