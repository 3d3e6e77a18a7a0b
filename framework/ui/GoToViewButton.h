#pragma once
// A button that opens a view: on the scene's view stack when one is set,
// else directly, closing the view that encloses the button.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class GoToViewButton : public engine::Behaviour {
public:
    // The interface sounds play on it; of the current world.
    static engine::Event<>& onGoToViewButtonClick();

    engine::Handle<BaseView> targetView;
    engine::Handle<BaseViewControlCenter> viewControlCenter;  // may be unset
    bool closeCurrentView = true;
    bool closeImmediatly = false;

    virtual void GoToView();
    void OnClick();

    void Awake() override;
    void Start() override { Awake(); }  // binds a button added after waking

    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

protected:
    ClickBinding click_;
};

template <typename T>
engine::ComponentRegistry::Builder<T> GoToViewButton::RegisterType(std::string name) {
    auto b = engine::ComponentRegistry::Register<T>(std::move(name));
    b.Field("targetView", &GoToViewButton::targetView)
        .Field("viewControlCenter", &GoToViewButton::viewControlCenter)
        .Field("closeCurrentView", &GoToViewButton::closeCurrentView)
        .Field("closeImmediatly", &GoToViewButton::closeImmediatly);
    return b;
}

}  // namespace game
