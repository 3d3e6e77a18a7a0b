/*
 * Opens a target view on a click and then raises an event of the button's world. With a control
 * center, the whole change is handed to it; without one, the target is presented first and the
 * enclosing view is closed after.
 */
#include "framework/ui/GoToViewButton.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"

namespace game {
namespace {

using Clicked = engine::WorldLocal<engine::Event<>, GoToViewButton>;
}  // namespace

engine::Event<>& GoToViewButton::onGoToViewButtonClick() { return Clicked::Current(); }

void GoToViewButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void GoToViewButton::OnClick() {
    // Taken first: the view change may destroy the button.
    engine::Event<>& clicked = Clicked::In(entity().world());
    GoToView();
    clicked.Invoke();
}

void GoToViewButton::GoToView() {
    if (viewControlCenter) {
        viewControlCenter->ShowTargetView(targetView.get(), closeCurrentView, closeImmediatly);
        return;
    }
    // Presenting the target may destroy this button, so self is tested before closeCurrentView is
    // read.
    const engine::Handle<GoToViewButton> self(this);
    if (targetView) targetView->PresentView(true);
    if (!self || !closeCurrentView) return;
    if (BaseView* enclosing = GetComponentInParent<BaseView>()) enclosing->PresentView(false);
}

void RegisterGoToViewButtonTypes() { GoToViewButton::RegisterType<GoToViewButton>("GoToViewButton"); }

}  // namespace game
