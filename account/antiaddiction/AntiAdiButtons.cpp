/*
 * Lets a view's back button lead to wherever the view was opened from, and empties an input field
 * whenever it is enabled.
 */
#include "account/antiaddiction/AntiAdiButtons.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void AntiAdi_GoToViewAndSetViewButton::GoToView() {
    const engine::Handle<AntiAdi_GoToViewAndSetViewButton> self(this);
    GoToViewButton::GoToView();
    // Opening the view may run code that destroys this button, so the handle is tested before its
    // fields are read again.
    if (!self) return;
    if (targetGoToViewButton) targetGoToViewButton->targetView = myView;
}

void AntiAdi_ResetInputField::OnEnable() {
    // The field found on the same object is kept, so the lookup is not repeated at the next
    // enable.
    if (!inputField) inputField = GetComponent<engine::InputField>();
    if (inputField) inputField->SetText("");
}

void RegisterAntiAdiButtonsTypes() {
    GoToViewButton::RegisterType<AntiAdi_GoToViewAndSetViewButton>("AntiAdi_GoToViewAndSetViewButton")
        .Field("myView", &AntiAdi_GoToViewAndSetViewButton::myView)
        .Field("targetGoToViewButton", &AntiAdi_GoToViewAndSetViewButton::targetGoToViewButton);
    engine::ComponentRegistry::Register<AntiAdi_ResetInputField>("AntiAdi_ResetInputField")
        .Field("inputField", &AntiAdi_ResetInputField::inputField);
}

}  // namespace game
