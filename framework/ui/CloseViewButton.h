#pragma once
// A button that closes one view.
#include "engine/core/Behaviour.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class CloseViewButton : public engine::Behaviour {
public:
    engine::Handle<BaseView> view;
    bool closeImmediatly = false;

    virtual void CloseView();

    void Awake() override;
    void Start() override { Awake(); }  // binds a button added after waking

private:
    ClickBinding click_;
};

}  // namespace game
