/*
 * Passes a tab button's click to its TabView, which closes the view shown before it opens the
 * button's target.
 */
#include "framework/ui/TabView.h"

namespace game {
void TabView::OnTabViewButtonClick(TabViewButton& button) {
    BaseView* target = button.targetView.get();
    // A button without a target, or the tab already shown, changes nothing.
    if (!target || target == currentView.get()) return;
    const engine::Handle<TabView> self(this);
    if (currentView) currentView->PresentView(false);
    // Closing the old view can end this object too, so its members are left alone then.
    if (!self) return;
    currentView = target;
    target->PresentView(true);
}

void TabViewButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void TabViewButton::OnClick() {
    if (!tabView) tabView = GetComponentInParent<TabView>();
    if (tabView) tabView->OnTabViewButtonClick(*this);
}

void RegisterTabViewTypes() {
    engine::ComponentRegistry::Register<TabView>("TabView").Field("currentView", &TabView::currentView);
    engine::ComponentRegistry::Register<TabViewButton>("TabViewButton").Field("targetView", &TabViewButton::targetView);
}

}  // namespace game
