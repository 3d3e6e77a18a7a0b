/*
 * Turns pointer and selection events into a few flags, reduces those to one state by priority, and
 * fades the target graphic to that state's colour. The pointer and selection handlers set their
 * flag and then call UpdateState, which is what applies the tint. The selected flag follows the
 * event system's callbacks and not the press itself, so a press asks for the selection and the
 * flag changes when OnSelect arrives. Button adds clicking and submitting, both passing through
 * the same check.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Entity.h"
#include "engine/math/MathJson.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

// A string that is not in the table reads as None, which turns the tint off.
NLOHMANN_JSON_SERIALIZE_ENUM(Selectable::Transition, {{Selectable::Transition::None, "None"},
                                                      {Selectable::Transition::ColorTint, "ColorTint"},
                                                      {Selectable::Transition::SpriteSwap, "SpriteSwap"},
                                                      {Selectable::Transition::Animation, "Animation"}})

void from_json(const nlohmann::json& j, ColorBlock& c) {
    // Starting from the defaults means a key absent from the JSON gets its default and not
    // whatever c held before. An object with only fadeDuration still ends up with a white
    // normalColor.
    c = ColorBlock{};
    c.normalColor = j.value("normalColor", c.normalColor);
    c.highlightedColor = j.value("highlightedColor", c.highlightedColor);
    c.pressedColor = j.value("pressedColor", c.pressedColor);
    c.selectedColor = j.value("selectedColor", c.selectedColor);
    c.disabledColor = j.value("disabledColor", c.disabledColor);
    c.colorMultiplier = j.value("colorMultiplier", c.colorMultiplier);
    c.fadeDuration = j.value("fadeDuration", c.fadeDuration);
}

void to_json(nlohmann::json& j, const ColorBlock& c) {
    j = nlohmann::json{{"normalColor", c.normalColor},     {"highlightedColor", c.highlightedColor},
                       {"pressedColor", c.pressedColor},   {"selectedColor", c.selectedColor},
                       {"disabledColor", c.disabledColor}, {"colorMultiplier", c.colorMultiplier},
                       {"fadeDuration", c.fadeDuration}};
}

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on && selected_) {
        // A control that can no longer be used gives up the selection, but only if it still holds
        // it; otherwise another element's selection would be dropped.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &entity())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(entity()); }

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }
void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    UpdateState();
}

// Null when there is no target or when it is some other kind of graphic.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic()); }

SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority. A control that is both selected and under the
    // pointer reports Selected, a press overrides that, and being unusable overrides everything.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateState() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    Color tint = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: tint = colors.normalColor; break;
        case SelectionState::Highlighted: tint = colors.highlightedColor; break;
        case SelectionState::Pressed: tint = colors.pressedColor; break;
        case SelectionState::Selected: tint = colors.selectedColor; break;
        case SelectionState::Disabled: tint = colors.disabledColor; break;
    }
    g->CrossFadeColor(tint * colors.colorMultiplier, colors.fadeDuration, true, true);
}

void Selectable::Select() {
    // Does nothing while a selection change is under way, so a call made from OnSelect or
    // OnDeselect does not start another inside it.
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting()) es->SetSelectedGameObject(&entity());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) {
        if (EventSystem* es = e.eventSystem(); es && !es->alreadySelecting()) es->SetSelectedGameObject(&entity(), &e);
    }
    // Recorded even when the control is not interactable. It shows as Disabled for now, and as
    // Pressed at the next update if it becomes usable while still held.
    pointerDown_ = true;
    UpdateState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    UpdateState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // The pressed flag stays, so a control held down while the pointer slides off keeps its
    // pressed colour until the button is released.
    pointerInside_ = false;
    UpdateState();
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    UpdateState();
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    UpdateState();
}

void Selectable::OnEnable() {
    // A target that was already set is kept; otherwise a graphic on the same entity is used.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
    UpdateState();
}

void Selectable::OnDisable() {
    // An exit or release may not arrive while disabled, and a stale flag would show the control as
    // hovered or pressed when it comes back. The selected flag is left to the event system.
    pointerInside_ = pointerDown_ = false;
    UpdateState();
}

void Selectable::RegisterType() {
    ComponentRegistry::Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors);
}

// ---- Button

void Button::Press() {
    // Tested at the moment of the click, so a control disabled between press and release does not
    // fire.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

// Submitting takes the same path as a click, so the same conditions hold for it.
void Button::OnSubmit(BaseEventData&) { Press(); }

// Inherits brings in Selectable's registration, so Button lists no fields of its own; onClick is
// not among the registered ones.
void Button::RegisterType() { ComponentRegistry::Register<Button>("Button").Inherits<Selectable>(); }

}  // namespace engine
