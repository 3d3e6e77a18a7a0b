#include "framework/ui/GoToViewButton.h"

#include "engine/core/Entity.h"

namespace game {
namespace {
const auto kRegistered = GoToViewButton::RegisterType<GoToViewButton>("GoToViewButton");
}  // namespace

void GoToViewButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void GoToViewButton::OnClick() {
    GoToView();
    onGoToViewButtonClick.Invoke();
}

void GoToViewButton::GoToView() {
    if (viewControlCenter) {
        viewControlCenter->ShowTargetView(targetView.get(), closeCurrentView, closeImmediatly);
        return;
    }
    const engine::Handle<GoToViewButton> self(this);
    if (targetView) targetView->PresentView(true);
    if (!self || !closeCurrentView) return;
    if (BaseView* enclosing = GetComponentInParent<BaseView>()) enclosing->PresentView(false);
}

}  // namespace game
