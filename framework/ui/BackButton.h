#pragma once
// A button that goes back on the view stack found among its ancestors.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class BackButton : public engine::Behaviour {
public:
    // The interface sounds play on it; of the current world.
    static engine::Event<>& onBackButtonClick();

    bool closeImmediatly = false;
    engine::Handle<BaseViewControlCenter> currentViewController;  // found on first use

    virtual void Back();
    void OnClick();

    void Awake() override;
    void Start() override { Awake(); }  // binds a button added after waking

private:
    ClickBinding click_;
};

}  // namespace game
