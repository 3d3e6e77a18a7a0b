/*
 * Closes the assigned view when the button on the same entity is clicked, through
 * PresentViewImmediatly or PresentView as closeImmediatly says, and does nothing when no view is
 * assigned.
 */
#include "framework/ui/CloseViewButton.h"

namespace game {
void CloseViewButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { CloseView(); });
}

void CloseViewButton::CloseView() {
    if (!view) return;
    if (closeImmediatly) {
        view->PresentViewImmediatly(false);
    } else {
        view->PresentView(false);
    }
}

void RegisterCloseViewButtonTypes() {
    engine::ComponentRegistry::Register<CloseViewButton>("CloseViewButton")
        .Field("view", &CloseViewButton::view)
        .Field("closeImmediatly", &CloseViewButton::closeImmediatly);
}

}  // namespace game
