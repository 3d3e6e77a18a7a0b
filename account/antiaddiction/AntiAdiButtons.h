#pragma once
// Small pieces of the verification form. A button that opens a view and
// points that view's back button at the view it came from, so the
// verification view opened from the time-limit or remaining-time view leads
// back there; and an input field that empties itself each time it is shown,
// so the form never shows what was typed before.
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"  // before the input field, which needs it whole
#include "engine/ui/InputField.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/GoToViewButton.h"

namespace game {

class AntiAdi_GoToViewAndSetViewButton : public GoToViewButton {
public:
    engine::Handle<BaseView> myView;                      // the view this button belongs to
    engine::Handle<GoToViewButton> targetGoToViewButton;  // the back button inside the target view

    void GoToView() override;
};

class AntiAdi_ResetInputField : public engine::Behaviour {
public:
    engine::Handle<engine::InputField> inputField;  // unset: the one on the same object

    void OnEnable() override;
};

}  // namespace game
