/*
 * Runs the garage's viewing mode and the camera focus that goes with the open view. Taps arrive
 * from the world's gesture source and are ignored until SetViewMode has hidden the interface and
 * the next frame has begun. A double tap restores the interface at once, while a single tap only
 * starts a wait that Update counts down before it plays the transform. The camera focus follows
 * the view's opening and closing instead, independent of the viewing mode.
 */
#include "lobby/garage/PropertyView.h"

#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "presentation/camera/CameraController.h"
#include "touch/Gesture.h"
#include "touch/GestureSource.h"

namespace game {

void PropertyView::Start() {
    touch::GestureSource& source = touch::GestureSource::Of(entity().world());
    doubleTap_ = source.onDoubleTap.Subscribe([this](const touch::Gesture&) { OnDoubleTap(); });
    simpleTap_ = source.onSimpleTap.Subscribe([this](const touch::Gesture&) { OnSimpleTap(); });
    // Takes the source's own limit, so the wait in Update matches the time in which a second tap
    // still makes a double tap.
    doubleTimeDuration = source.settings.doubleTapTime;
}

void PropertyView::OnDestroy() {
    doubleTap_ = {};
    simpleTap_ = {};
}

void PropertyView::PresentView(bool present) {
    // On closing the focus ends right away, whereas on opening it waits for OnTweenFinished.
    AdvanceView::PresentView(present);
    if (present) return;
    if (CameraController* rig = CameraController::instance(entity().world())) rig->SetFocusMode(false, nullptr);
}

void PropertyView::OnTweenFinished(bool forward) {
    // The base step may destroy this view, so the handle is tested before any member is touched
    // again.
    const engine::Handle<PropertyView> self(this);
    AdvanceView::OnTweenFinished(forward);
    if (!self || !forward) return;
    if (CameraController* rig = CameraController::instance(entity().world()))
        rig->SetFocusMode(true, showTankFocusTrans.get());
}

// Leaves viewMode false for now. Pressed in frame 100, the mode counts from the first Update in
// frame 101 or later, so OnSimpleTap in frame 100 returns early.
void PropertyView::SetViewMode() {
    AlertView::ShowAlertView(kViewModeAlert);
    for (const auto& handle : viewModeNeedCloseUIs)
        if (engine::Entity* e = handle.get()) e->SetActive(false);
    // The tap that pressed the button does not count.
    enterViewModeAtFrame_ = engine::Time::frameCount() + 1;
}

void PropertyView::OnDoubleTap() {
    if (!viewMode) return;
    viewMode = false;
    // Drops a single tap still waiting, or the transform would play after the mode was left.
    waitForSimpleTap = false;
    for (const auto& handle : viewModeNeedCloseUIs)
        if (engine::Entity* e = handle.get()) e->SetActive(true);
}

void PropertyView::OnSimpleTap() {
    if (!viewMode) return;
    AlertView* alert = AlertView::instance();
    // A tap made while the alert view is busy, such as with the entry message, is not taken as a
    // request for the transform.
    if (alert && alert->viewState != ViewState::Idle) return;
    waitForSimpleTap = true;
    waitForSimpleTapTime = 0;
}

void PropertyView::Update() {
    // -1 means no entry is pending. The comparison is >= so that an Update that comes late still
    // enters the mode.
    if (enterViewModeAtFrame_ >= 0 && engine::Time::frameCount() >= enterViewModeAtFrame_) {
        enterViewModeAtFrame_ = -1;
        viewMode = true;
    }
    if (!waitForSimpleTap) return;
    // Unscaled time keeps the wait in step with real taps when the game's time scale changes. With
    // a limit of 0.3 and frames of 0.125 s, the sums 0.125 and 0.25 keep waiting and 0.375 goes
    // on.
    waitForSimpleTapTime += engine::Time::unscaledDeltaTime();
    if (waitForSimpleTapTime <= doubleTimeDuration) return;
    waitForSimpleTap = false;
    engine::World& world = entity().world();
    if (static_cast<int>(ShowSingleTankController::currentTankType(world)) <= 1000) return;
    ShowSingleTankController* showcase = ShowSingleTankController::instance(world);
    engine::Entity* model = showcase ? showcase->currentTank.get() : nullptr;
    if (auto* body = model ? model->GetComponentInChildren<SingleSkillTankBody>(true) : nullptr)
        body->ShowTransformFX();
}

void RegisterPropertyViewTypes() {
    AdvanceView::RegisterType<PropertyView>("PropertyView")
        .Field("showTankFocusTrans", &PropertyView::showTankFocusTrans)
        .Field("viewModeNeedCloseUIs", &PropertyView::viewModeNeedCloseUIs);
}

}  // namespace game
