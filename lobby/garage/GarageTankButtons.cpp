/*
 * Ties the garage's tank controls to the state ShowSingleTankController keeps for the world. A
 * click on a list button or an arrow redraws nothing itself: it asks the showcase for a tank, the
 * showcase raises onTankChanged, and the list buttons and the transform button repaint from the
 * new current type. The reverse-drive button stands outside that loop, reading the type when it is
 * enabled and again at each click. Ownership comes from the player store and only decides locks
 * and the reverse setting, not which tank may be displayed.
 */
#include "lobby/garage/GarageTankButtons.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/UILocalize.h"
#include "lobby/garage/ShowSingleTankController.h"

namespace game {

// ---------------------------------------------------------------- tank list

SelectTankButton*& SelectTankButton::current(engine::World& world) {
    // Handed out by reference because OnTankChanged and OnDestroy write the slot through it; it
    // belongs to the world, not to one button.
    return engine::WorldLocal<SelectTankButton*, SelectTankButton>::In(world);
}

void SelectTankButton::Start() {
    // The button's place among its siblings is its only link to a tank, so reordering the buttons
    // changes what they show. An index past the last type yields E1.
    myTankType = ShowSingleTankController::TypeAt(entity().siblingIndex());
    if (UILocalize* name = tankName.get()) name->SetKey(std::string(TankTypeName(myTankType)));
    // The event reports later changes only, so the direct call after subscribing draws the state
    // that already holds.
    changed_ = ShowSingleTankController::onTankChanged(entity().world()).Subscribe([this] { OnTankChanged(); });
    OnTankChanged();
    // Comes last because the listener's start may draw the locks through OnPropertyChanged, which
    // needs myTankType to be set.
    BasePlayerInfoListener::Start();
}

void SelectTankButton::OnDestroy() {
    // The callback captures this, so the subscription has to end with the button.
    changed_ = {};
    SelectTankButton*& highlighted = current(entity().world());
    // Cleared only if it still points here; another button may have taken the slot since.
    if (highlighted == this) highlighted = nullptr;
    BasePlayerInfoListener::OnDestroy();
}

void SelectTankButton::OnPropertyChanged(const JsonValue&) {
    // The pushed value is ignored and the store asked instead, so the locks follow ownership of
    // this button's own type, not of the tank on display.
    const bool owned = Store().IfHasTank(myTankType);
    for (const auto& handle : lockImages)
        if (engine::Graphic* g = handle.get()) g->SetEnabled(!owned);
}

void SelectTankButton::OnTankChanged() {
    // Every list button hears the event. Only the matching one takes the slot, while the others
    // just dim themselves, so the order in which they are called does not matter.
    const bool on = myTankType == ShowSingleTankController::currentTankType(entity().world());
    if (on) current(entity().world()) = this;
    SetHighlight(on);
}

void SelectTankButton::SetHighlight(bool on) {
    // White leaves the picture in its own colours; tankColor tints it down while another tank is
    // current.
    if (engine::Image* image = tankImage.get()) image->SetColor(on ? engine::Color::white : tankColor);
    if (engine::Image* bg = bgImage.get()) bg->SetColor(on ? bgHighColor : bgColor);
    if (engine::Text* name = tankNameText.get()) name->SetColor(on ? nameHighColor : nameColor);
    // Only z is changed, so the x and y given by the layout survive each repaint.
    engine::Vector3 p = transform().localPosition();
    p.z = on ? -12.0f : 0.0f;
    transform().SetLocalPosition(p);
}

void SelectTankButton::OnClick() {
    engine::World& world = entity().world();
    // The highlighted button's tank is already current, so a second click asks for nothing.
    if (current(world) == this) return;
    auto* centre = entity().GetComponentInParent<BaseViewControlCenter>(true);
    // Without a control centre above it or a homeView set, the button stays inert; the same holds
    // while another view is the current one.
    if (!centre || !homeView.get() || centre->currentView.get() != homeView.get()) return;
    if (ShowSingleTankController* showcase = ShowSingleTankController::instance(world))
        showcase->ShowTargetTank(myTankType);
}

void SwitchTankButton::OnClick() {
    if (ShowSingleTankController* showcase = ShowSingleTankController::instance(entity().world()))
        showcase->ShowNextTank(left);
}

// ---------------------------------------------------------------- transform show

void ShowTankTransformAniButton::Awake() {
    // Takes the authored colour as the available tint. It has to be read before the first Evaluate
    // paints over it; with no images the default white stays.
    if (!images.empty())
        if (engine::Graphic* first = images.front().get()) activateColor = first->color();
}

void ShowTankTransformAniButton::OnEnable() {
    // Nothing is heard while disabled, so each enable evaluates once by hand to catch up.
    changed_ = ShowSingleTankController::onTankChanged(entity().world()).Subscribe([this] { Evaluate(); });
    Evaluate();
}

void ShowTankTransformAniButton::OnDisable() { changed_ = {}; }

void ShowTankTransformAniButton::Evaluate() {
    // Strictly above: id 1000 gives false, 1001 gives true.
    show = static_cast<int>(ShowSingleTankController::currentTankType(entity().world())) > 1000;
    for (const auto& handle : images)
        if (engine::Graphic* g = handle.get()) g->SetColor(show ? activateColor : disableColor);
}

void ShowTankTransformAniButton::OnClick() {
    if (!show) return;
    ShowSingleTankController* showcase = ShowSingleTankController::instance(entity().world());
    engine::Entity* model = showcase ? showcase->currentTank.get() : nullptr;
    // A model without a SingleSkillTankBody leaves the click without effect.
    if (auto* body = model ? model->GetComponentInChildren<SingleSkillTankBody>(true) : nullptr)
        body->ShowTransformFX();
}

// ---------------------------------------------------------------- reverse drive

void TankOpenReverseModeButton::OnEnable() {
    const TankType type = ShowSingleTankController::currentTankType(entity().world());
    const bool owned = PlayerData::In(entity().world()).IfHasTank(type);
    if (engine::Image* bg = bgImg.get()) bg->entity().SetActive(owned);
    if (engine::Text* text = reverseModeTxt.get()) {
        text->entity().SetActive(owned);
        // The colour is set for an owned tank only, since otherwise the text has just been hidden.
        if (owned)
            text->SetColor(BaseTankBody::GetTankIfOpenReverseMode(type) ? engine::Color::black : engine::Color::grey);
    }
}

void TankOpenReverseModeButton::ChangeMode(TankType type, bool on) {
    // The same black and grey pair as in OnEnable; keep the two in step, or the colour would
    // change when the button is next enabled.
    if (engine::Text* text = reverseModeTxt.get()) text->SetColor(on ? engine::Color::black : engine::Color::grey);
    BaseTankBody::SetTankIfOpenReverseMode(type, on);
}

void TankOpenReverseModeButton::OnClick() {
    const TankType type = ShowSingleTankController::currentTankType(entity().world());
    if (!PlayerData::In(entity().world()).IfHasTank(type)) {
        AlertView::ShowAlertView(kLockedAlert);
        return;
    }
    // Holds the setting before the flip, which is why the alerts look swapped: if it was false,
    // ChangeMode stores true and the opened alert is shown.
    const bool on = BaseTankBody::GetTankIfOpenReverseMode(type);
    ChangeMode(type, !on);
    AlertView::ShowAlertView(on ? kClosedAlert : kOpenedAlert);
}

void RegisterGarageTankButtonsTypes() {
    using engine::ComponentRegistry;
    // myTankType is not registered because Start derives it from the sibling index.
    ComponentRegistry::Register<SelectTankButton>("SelectTankButton")
        .Field("tankName", &SelectTankButton::tankName)
        .Field("tankImage", &SelectTankButton::tankImage)
        .Field("bgImage", &SelectTankButton::bgImage)
        .Field("tankNameText", &SelectTankButton::tankNameText)
        .Field("tankColor", &SelectTankButton::tankColor)
        .Field("bgColor", &SelectTankButton::bgColor)
        .Field("bgHighColor", &SelectTankButton::bgHighColor)
        .Field("nameColor", &SelectTankButton::nameColor)
        .Field("nameHighColor", &SelectTankButton::nameHighColor)
        .Field("lockImages", &SelectTankButton::lockImages)
        .Field("homeView", &SelectTankButton::homeView);
    ComponentRegistry::Register<SwitchTankButton>("SwitchTankButton").Field("left", &SwitchTankButton::left);
    // activateColor is left out since Awake takes it from the first image.
    ComponentRegistry::Register<ShowTankTransformAniButton>("ShowTankTransformAniButton")
        .Field("images", &ShowTankTransformAniButton::images)
        .Field("disableColor", &ShowTankTransformAniButton::disableColor);
    ComponentRegistry::Register<TankOpenReverseModeButton>("TankOpenReverseModeButton")
        .Field("bgImg", &TankOpenReverseModeButton::bgImg)
        .Field("reverseModeTxt", &TankOpenReverseModeButton::reverseModeTxt);
}

}  // namespace game
