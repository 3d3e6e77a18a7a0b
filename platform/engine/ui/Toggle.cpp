/*
 * Runs on/off controls and the groups that make them exclusive. Clicks and submits go through
 * InternalToggle, code through SetIsOn, and both meet in Set, which checks the group, stores the
 * state, has the group switch the others off, updates the checkmark and raises the event last.
 * Toggles join their group in OnEnable, or in SetGroup when already active, and leave it in
 * OnDisable, so a disabled toggle takes no part in its counts.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

NLOHMANN_JSON_SERIALIZE_ENUM(Toggle::ToggleTransition,
                             {{Toggle::ToggleTransition::None, "None"}, {Toggle::ToggleTransition::Fade, "Fade"}})

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = group_.get();
    // a group that must keep one on refuses to switch its last one off
    if (!on && g && g->isActiveAndEnabled() && !g->allowSwitchOff && g->ActiveToggles().size() <= 1) return;
    // Stored before the group is told and before events, so handlers that read isOn see the new
    // state. The others' events fire before this one's.
    isOn_ = on;
    if (on && g && g->isActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    ShowCheckmark();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowCheckmark() {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowCheckmark();
}

void Toggle::SetGroup(ToggleGroup* g) {
    // The old group is left first, so the toggle does not stay listed there. An inactive toggle
    // only keeps the new handle; OnEnable registers it later.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(*this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(*this);
        if (isOn_) g->NotifyToggleOn(*this);
    }
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(*this);
    ShowCheckmark();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::RegisterType() {
    ComponentRegistry::Register<Toggle>("Toggle")
        .Inherits<Selectable>()
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic_)
        .Field("group", &Toggle::group_)
        .Field("toggleTransition", &Toggle::toggleTransition);
}

// ---- ToggleGroup

void ToggleGroup::RegisterToggle(Toggle& t) {
    // Clears emptied handles, then searches, so registering twice from SetGroup and OnEnable keeps
    // one entry.
    std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h; });
    for (auto& h : toggles_)
        if (h.get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::UnregisterToggle(Toggle& t) {
    std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.get() == &t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& t, bool notify) {
    for (auto& h : toggles_) {
        Toggle* other = h.get();
        if (!other || other == &t || !other->isOn_) continue;
        // Written directly instead of through Set, so the keep-one check cannot refuse it.
        other->isOn_ = false;
        other->ShowCheckmark();
        if (notify) other->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Handle<Toggle>& h) { return h && h->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool saved = allowSwitchOff;
    // Set would refuse to switch off the last toggle without this; the saved value is put back
    // afterwards.
    allowSwitchOff = true;
    for (auto& h : toggles_)
        if (Toggle* t = h.get()) t->Set(false, notify);
    allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn()) return;
    // The first live toggle in registration order comes on, with its event; an empty group is left
    // alone.
    for (auto& h : toggles_)
        if (Toggle* t = h.get()) {
            t->SetIsOn(true);
            return;
        }
}

void ToggleGroup::RegisterType() {
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace engine
