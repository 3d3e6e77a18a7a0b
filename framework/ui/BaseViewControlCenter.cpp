/*
 * Moves between views with a current view and a stack of earlier ones. With A current, showing B
 * puts A on the stack; Back closes B, takes A off and presents it again.
 */
#include "framework/ui/BaseViewControlCenter.h"

namespace game {
namespace {

void Show(BaseView& view, bool present, bool immediately) {
    if (immediately) {
        view.PresentViewImmediatly(present);
    } else {
        view.PresentView(present);
    }
}
}  // namespace

// Remembers the first view before navigation can replace currentView.
void BaseViewControlCenter::Awake() { defaultView = currentView; }

void BaseViewControlCenter::Start() {
    if (currentView) currentView->PresentView(true);
}

void BaseViewControlCenter::ShowTargetView(BaseView* view, bool closeCurrent, bool showImmediatly) {
    if (!view || currentView.get() == view) return;
    if (BaseView* current = currentView.get()) {
        if (closeCurrent) Show(*current, false, showImmediatly);
        // Pushed even when closeCurrent is false and the view stays open beneath the new one, so
        // Back still returns to it.
        viewsPool.emplace_back(current);
    }
    currentView = view;
    Show(*view, true, showImmediatly);
}

void BaseViewControlCenter::Back(bool closeImmediatly) {
    BaseView* closing = currentView.get();
    if (!closing) return;
    if (lastView && lastView->viewState == ViewState::Closing) return;
    const engine::Handle<BaseView> closed(closing);
    Show(*closing, false, closeImmediatly);
    // With no live view left on the stack, this stays empty and further Back calls do nothing.
    currentView.Reset();
    // Views destroyed while they waited on the stack are skipped.
    while (!viewsPool.empty()) {
        engine::Handle<BaseView> top = viewsPool.back();
        viewsPool.pop_back();
        if (!top) continue;
        currentView = top;
        Show(*top, true, closeImmediatly);
        break;
    }
    // Recorded for the check at the top, which holds off the next Back until this view leaves the
    // Closing state.
    lastView = closed;
}

void RegisterBaseViewControlCenterTypes() {
    engine::ComponentRegistry::Register<BaseViewControlCenter>("BaseViewControlCenter")
        .Field("currentView", &BaseViewControlCenter::currentView);
}

}  // namespace game
