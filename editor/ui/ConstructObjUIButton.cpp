/*
 * Ties one palette button to a catalogue template and keeps its type id, image and label in step
 * with its turn. The interface controller sets the button up through InitByRawTypeID; after that a
 * click hands the type id to the map builder, and the builder's change event recolours the label.
 * For a template that can rotate, the type id is the raw id plus a turn suffix, and that full
 * string is what gets compared and selected.
 */
#include "editor/ui/ConstructObjUIButton.h"

#include "combat/construct/ConstructObject.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "editor/ui/ConstructUIController.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void ConstructObjUIButton::Awake() {
    // A copy of the pattern button finds its own label and image.
    text = entity().GetComponentInChildren<engine::Text>(true);
    // An image assigned on the template wins; the button's own is only a fallback.
    if (!image) image = entity().GetComponent<engine::Image>();
}

void ConstructObjUIButton::InitByRawTypeID(const std::string& rawID) {
    // Setting up may come before the engine has woken a fresh copy, so the label and image are
    // looked up here. Running it twice does no harm.
    Awake();
    ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    ConstructObject* tmpl = editor ? editor->RawTemplate(rawID) : nullptr;
    // For an id without a template the button keeps its former state, as no field has been written
    // yet.
    if (!tmpl) return;
    rawTypeID = rawID;
    myConstructObj = tmpl;
    canRotate = tmpl->canRotate;
    rotation = 0;
    typeID = canRotate ? rawID + "_0" : rawID;
    if (engine::Text* label = text.get()) label->SetText(tmpl->title);
    const ConstructUIController* ui = ConstructUIController::Instance(entity().world());
    const auto sprite = [ui](const std::string& name) { return ui ? ui->Sprite(name) : nullptr; };
    if (canRotate) {
        // Images are looked up once for all four turns, so a later turn only swaps a pointer. A
        // missing image is stored as null.
        for (int r = 0; r < 4; ++r) rotSprites[static_cast<size_t>(r)] = sprite(rawID + "_" + std::to_string(r));
        if (engine::Image* img = image.get()) img->SetSprite(rotSprites[0]);
    } else if (engine::Image* img = image.get()) {
        img->SetSprite(sprite(rawID));
    }
    // The event reports changes only, so a button set up after the selection was made has to
    // compare itself once.
    if (editor) OnCurrentTypeIDChanged(editor->CurrentTypeID());
}

void ConstructObjUIButton::SetCurrentRotation(int v) {
    if (!canRotate || v == rotation) return;
    // Folds any integer into 0..3. The remainder of a negative number is negative in C++, hence
    // the added 4: -1 gives -1 + 4 = 3, and 4 gives 0.
    rotation = ((v % 4) + 4) % 4;
    if (engine::Image* img = image.get()) img->SetSprite(rotSprites[static_cast<size_t>(rotation)]);
    typeID = rawTypeID + "_" + std::to_string(rotation);
}

void ConstructObjUIButton::OnClick() {
    ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    if (!editor || typeID.empty()) return;
    if (editor->CurrentTypeID() == typeID) {
        if (!canRotate) return;
        // Stepping from turn 3 passes 4, which wraps to 0, so the suffix goes from "_3" back to
        // "_0".
        SetCurrentRotation(rotation + 1);
    }
    editor->SetCurrentTypeID(typeID);
}

void ConstructObjUIButton::OnCurrentTypeIDChanged(const std::string& tID) {
    engine::Text* label = text.get();
    if (!label) return;
    const bool selected = tID == typeID;
    label->SetColor(selected ? engine::Color::blue : engine::Color::black);
    label->SetFontStyle(selected ? engine::FontStyle::Bold : engine::FontStyle::Normal);
}

void ConstructObjUIButton::Start() {
    typeSub_ =
        ConstructDesignSceneModule::onCurrentTypeIDChanged(entity().world()).Subscribe([this](const std::string& tID) {
            OnCurrentTypeIDChanged(tID);
        });
}

void ConstructObjUIButton::OnDestroy() { typeSub_ = {}; }

void RegisterConstructObjUIButtonTypes() {
    engine::ComponentRegistry::Register<ConstructObjUIButton>("ConstructObjUIButton")
        .Field("rawTypeID", &ConstructObjUIButton::rawTypeID)
        .Field("image", &ConstructObjUIButton::image);
}

}  // namespace game
