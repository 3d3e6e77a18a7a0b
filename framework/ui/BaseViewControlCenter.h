#pragma once
// The navigation history of one scene: showing a view pushes the current
// one, going back pops it. The template names the scene's first view, which
// is shown when the centre starts.
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/ui/BaseView.h"

namespace game {

class BaseViewControlCenter : public engine::Behaviour {
public:
    engine::Handle<BaseView> currentView;
    std::vector<engine::Handle<BaseView>> viewsPool;  // a stack, top at the back
    engine::Handle<BaseView> lastView;                // closed by the last Back
    engine::Handle<BaseView> defaultView;

    void ShowTargetView(BaseView* view, bool closeCurrent) { ShowTargetView(view, closeCurrent, false); }
    void ShowTargetView(BaseView* view, bool closeCurrent, bool showImmediatly);
    // Ignored while the view closed by the previous Back is still closing.
    void Back(bool closeImmediatly);

    void Awake() override;
    void Start() override;
};

}  // namespace game
