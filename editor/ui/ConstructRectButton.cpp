/*
 * Handles one cell button of the building grid: where it sits, whether it reacts, and how a
 * pointer press becomes a build request. Changes of type id, tool mode or map bound all lead to
 * Refresh, which reads the editor's current state instead of the event's argument. Separately, the
 * pointer handlers track a press from down to up, and only one that neither swiped nor left the
 * button reaches OnButtonClick, which passes the button to the map builder.
 */
#include "editor/ui/ConstructRectButton.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "editor/construct/ConstructDesignSceneModule.h"

namespace game {

void ConstructRectButton::InitAButton(const XYZPos& p) {
    pos = p;
    PlaceOnCanvas();
}

void ConstructRectButton::UpdateLevel(int level) {
    pos.y = level;
    PlaceOnCanvas();
}

void ConstructRectButton::PlaceOnCanvas() {
    // The map's x and z become the canvas's x and y, while the level becomes depth. Cell (2, 3, 4)
    // lands at 2 and 4 button widths and at a depth of -3 * BUTTON_H - 1; the extra -1 keeps even
    // level 0 off the canvas plane.
    const engine::Vector3 place{static_cast<float>(BUTTON_W * pos.x), static_cast<float>(BUTTON_W * pos.z),
                                static_cast<float>(-BUTTON_H * pos.y - 1)};
    if (auto* rect = entity().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition3D(place);
    else transform().SetLocalPosition(place);
}

void ConstructRectButton::SetLabelColour(const engine::Color& colour) {
    if (engine::Text* label = text.get()) label->SetColor(colour);
}

void ConstructRectButton::Refresh() {
    const ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    if (!editor) return;
    const ConstructMode mode = editor->CurrentMode();
    const std::string& typeID = editor->CurrentTypeID();
    // Tested before the type id, because a selected entrance or exit must not make a button react
    // while deleting.
    if (mode == ConstructMode::DeleteMode || mode == ConstructMode::DeleteMode_Batch) {
        interactable = false;
        SetLabelColour(engine::Color::grey);
    } else if (typeID == BaseConstructModule::ENTRANCE_ID) {
        interactable = pos.x == 0;
        SetLabelColour(interactable ? engine::Color::green : engine::Color::grey);
    } else if (typeID == BaseConstructModule::EXIT_ID) {
        interactable = editor->IsExitableButton(*this);
        SetLabelColour(interactable ? engine::Color::red : engine::Color::grey);
    } else {
        interactable = true;
        SetLabelColour(engine::Color::white);
    }
}

void ConstructRectButton::Start() {
    image = entity().GetComponent<engine::Image>();
    engine::World& world = entity().world();
    typeSub_ =
        ConstructDesignSceneModule::onCurrentTypeIDChanged(world).Subscribe([this](const std::string&) { Refresh(); });
    modeSub_ = ConstructDesignSceneModule::onCurrentModeChanged(world).Subscribe([this](ConstructMode) { Refresh(); });
    // The cells that accept an exit depend on the map's bound, so a change of bound can turn a
    // button on or off with the selection unchanged.
    boundSub_ = ConstructDesignSceneModule::onUpdateObjectBound(world).Subscribe([this] { Refresh(); });
    Refresh();
}

void ConstructRectButton::OnDestroy() {
    // The callbacks capture a plain this, so they must not outlive the button.
    typeSub_ = {};
    modeSub_ = {};
    boundSub_ = {};
}

// the pointer

void ConstructRectButton::OnPointerDown(engine::PointerEventData& eventData) {
    isPressed = true;
    isSwipe = false;
    initialPosition = eventData.position;
}

void ConstructRectButton::OnDrag(engine::PointerEventData& eventData) {
    // Distance is taken from where the press began, and the flag stays set until the next press:
    // dragging 40 units out and back is still a swipe at the default threshold of 30, while
    // exactly 30 is not.
    if (isPressed && engine::Vector2::Distance(eventData.position, initialPosition) > swipeThreshold) isSwipe = true;
}

void ConstructRectButton::OnPointerUp(engine::PointerEventData&) {
    if (isPressed && !isSwipe) OnButtonClick();
    isPressed = false;
}

// Leaving the button cancels the press, so coming back and releasing does not click.
void ConstructRectButton::OnPointerExit(engine::PointerEventData&) { isPressed = false; }

void ConstructRectButton::OnButtonClick() {
    // A handler of onClick may destroy this button, so the handle is tested before any member is
    // read again. The handlers run for an inert button too; interactable only guards the build.
    const engine::Handle<ConstructRectButton> self(this);
    onClick.Invoke();
    if (!self || !interactable) return;
    if (ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world()))
        editor->CreateObj_OnButtonClick(*this);
}

void RegisterConstructRectButtonTypes() {
    engine::ComponentRegistry::Register<ConstructRectButton>("ConstructRectButton")
        .Inherits<BaseConstructObject>()
        .Field("text", &ConstructRectButton::text)
        .Field("interactable", &ConstructRectButton::interactable)
        .Field("swipeThreshold", &ConstructRectButton::swipeThreshold);
}

}  // namespace game
