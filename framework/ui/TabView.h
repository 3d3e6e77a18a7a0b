#pragma once
// A set of tabs: one view shown at a time, switched by its tab buttons.
// Tabs keep no history.
#include "engine/core/Behaviour.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class TabViewButton;

class TabView : public engine::Behaviour {
public:
    engine::Handle<BaseView> currentView;  // the tab shown

    void OnTabViewButtonClick(TabViewButton& button);
};

class TabViewButton : public engine::Behaviour {
public:
    engine::Handle<BaseView> targetView;
    engine::Handle<TabView> tabView;  // found on first use

    void OnClick();

    void Awake() override;
    void Start() override { Awake(); }  // binds a button added after waking

private:
    ClickBinding click_;
};

}  // namespace game
