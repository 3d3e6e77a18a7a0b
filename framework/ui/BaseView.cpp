/*
 * Opens or closes a view together with its linked views by playing their tween groups, then
 * announces the change to the view's world. The public present calls lead to Present, which sets
 * viewState and starts the plays; OnTweenFinished later returns the state to Idle and runs the
 * matching one-shot callback.
 */
#include "framework/ui/BaseView.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"

namespace game {
namespace {

using ViewPresented = engine::WorldLocal<engine::Event<BaseView&, bool>, BaseView>;

void PlayGroup(const engine::Handle<BaseView>& view, bool forward, bool immediately) {
    if (!view) return;
    if (immediately) {
        view->PlayImmediately(forward);
    } else {
        view->Play(forward);
    }
}
}  // namespace

engine::Event<BaseView&, bool>& BaseView::onViewPresentedCallBack() { return ViewPresented::Current(); }

void BaseView::Present(bool present, bool immediately) {
    const engine::Handle<BaseView> self(this);
    // Fetched while the view surely exists, because a finish callback may destroy it during the
    // plays.
    engine::World& world = entity().world();
    // Set before the plays: one that finishes at once sets Idle from inside, and a later write
    // here would leave the view marked as still moving.
    viewState = present ? ViewState::Presenting : ViewState::Closing;
    PlayGroup(self, present, immediately);
    // Finish callbacks run inside the plays above and may change the lists.
    const auto additional = additionalViews;
    const auto extraClose = extraCloseViews;
    for (const auto& v : additional) PlayGroup(v, present, immediately);
    for (const auto& v : extraClose) PlayGroup(v, !present, immediately);
    if (self) ViewPresented::In(world).Invoke(*this, present);
}

void BaseView::PresentView(bool present) { Present(present, false); }

void BaseView::PresentViewImmediatly(bool present) { Present(present, true); }

void BaseView::PresentView(bool present, ViewCallback<> onPresentedCB, ViewCallback<> onCloseCB) {
    if (onPresentedCB) onPresentedCallBack = std::move(onPresentedCB);
    if (onCloseCB) onCloseCallBack = std::move(onCloseCB);
    PresentView(present);
}

void BaseView::OnTweenFinished(bool forward) {
    // Set before the callbacks, so one that presents the view again keeps the state it sets.
    viewState = ViewState::Idle;
    const engine::Handle<BaseView> self(this);
    TController::OnTweenFinished(forward);
    if (!self) return;
    // Taken out before it runs, so a callback stored by it waits for the next finish.
    if (forward) {
        onPresentedCallBack.TakeAndInvoke();
    } else {
        onCloseCallBack.TakeAndInvoke();
    }
}

void RegisterBaseViewTypes() { BaseView::RegisterType<BaseView>("BaseView"); }

}  // namespace game
