#pragma once
// An on/off control, and the group that keeps at most one of its toggles on
// (exactly one unless allowSwitchOff). The checkmark graphic shows when on.
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition { None, Fade };

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool> onValueChanged;

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    static void RegisterType();

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowCheckmark();
    void InternalToggle();

    bool isOn_ = true;
    Handle<Graphic> graphic_;
    Handle<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);
    // Turns the others off when t comes on.
    void NotifyToggleOn(Toggle& t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // With switching off disallowed, one toggle stays on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }
    static void RegisterType();

private:
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine
