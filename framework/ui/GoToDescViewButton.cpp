/*
 * On a click, opens the target view through the inherited GoToView and then presents the tooltip
 * at this button with its text.
 */
#include "framework/ui/GoToDescViewButton.h"

#include "framework/ui/TipView.h"

namespace game {
void GoToDescViewButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { DescOnClick(); });
}

void GoToDescViewButton::DescOnClick() {
    // Changing the view may destroy this button, so the handle is tested before any member is
    // read.
    const engine::Handle<GoToDescViewButton> self(this);
    GoToView();
    if (self && tipView) tipView->PresentViewWithContent(&entity(), buttonContent);
}

void RegisterGoToDescViewButtonTypes() {
    GoToViewButton::RegisterType<GoToDescViewButton>("GoToDescViewButton")
        .Field("tipView", &GoToDescViewButton::tipView)
        .Field("buttonContent", &GoToDescViewButton::buttonContent);
}

}  // namespace game
