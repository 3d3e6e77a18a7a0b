#pragma once
// A screen or pop-up: a tween controller whose group shows the view when
// played forward and hides it when played backward (the controller then
// deactivates it). Companion views move with it, extra-close views the other
// way; one-shot callbacks report the end of the next opening or closing.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/ui/TController.h"
#include "framework/ui/ViewCallback.h"
#include "framework/ui/ViewState.h"

namespace game {

class BaseView : public TController {
public:
    std::vector<engine::Handle<BaseView>> additionalViews;  // played in the same direction
    std::vector<engine::Handle<BaseView>> extraCloseViews;  // closed when this opens, reopened when it closes
    ViewState viewState = ViewState::Idle;

    // Any view of the current world presented (true) or closed (false).
    static engine::Event<BaseView&, bool>& onViewPresentedCallBack();
    ViewCallback<> onPresentedCallBack;  // one-shot: the next forward finish
    ViewCallback<> onCloseCallBack;      // one-shot: the next backward finish

    void OnTweenFinished(bool forward) override;
    virtual void PresentView(bool present);
    virtual void PresentViewImmediatly(bool present);
    // Stores each callback that is given (a missing one leaves the stored one).
    void PresentView(bool present, ViewCallback<> onPresentedCB, ViewCallback<> onCloseCB);

    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

private:
    void Present(bool present, bool immediately);
};

template <typename T>
engine::ComponentRegistry::Builder<T> BaseView::RegisterType(std::string name) {
    auto b = TController::RegisterType<T>(std::move(name));
    b.Field("additionalViews", &BaseView::additionalViews).Field("extraCloseViews", &BaseView::extraCloseViews);
    return b;
}

}  // namespace game
