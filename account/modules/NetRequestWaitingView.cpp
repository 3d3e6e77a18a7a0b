/*
 * Keeps one request state per world and drives the waiting view from it. RequestMsgCommand refuses
 * or starts a wait, the Waiting routine advances it on a timer, and CloseView ends it for the
 * reply, the cancel button and a disconnection alike. A view already presented closes in two
 * steps: CloseView sets canceling and starts the hiding, and OnTweenFinished returns the state to
 * idle.
 */
#include "account/modules/NetRequestWaitingView.h"

#include <string>

#include "wire/connection/TNetworkManager.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

engine::Handle<NetRequestWaitingView>& NetRequestWaitingViewHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetRequestWaitingView>>::In(world);
}

using State = NetRequestWaitingView::State;

}  // namespace

NetRequestWaitingView* NetRequestWaitingView::instance(engine::World& world) {
    return NetRequestWaitingViewHandle(world).get();
}

// The state belongs to the world, not to the view, so the static methods can read it when no view
// exists. The local Slot type gives it a starting value of idle and a WorldLocal entry of its own.
State& NetRequestWaitingView::state(engine::World& world) {
    struct Slot {
        State value = State::idle;
    };
    return engine::WorldLocal<Slot>::In(world).value;
}

// Only the two pending states refuse. In canceling a new request is accepted and takes over the
// view that is still hiding. Without a view the state is left as it was.
bool NetRequestWaitingView::RequestMsgCommand(engine::World& world, uint16_t msg) {
    const State now = state(world);
    if (now == State::requestButViewNotPresented || now == State::requestAndViewPresented) {
        if (const auto& log = DLoger::Warning()) log->L("正在请求一个命令，无法重复申请");
        return false;
    }
    if (NetRequestWaitingView* view = instance(world)) view->StartRequest(msg);
    return true;
}

bool NetRequestWaitingView::FinishMsgCommand(engine::World& world) {
    if (state(world) == State::idle) return false;
    if (NetRequestWaitingView* view = instance(world)) view->CloseView();
    return true;
}

void NetRequestWaitingView::Awake() {
    BaseView::Awake();
    NetRequestWaitingViewHandle(entity().world()) = this;
    bg = entity().GetComponent<engine::Image>();
    disconnectedSub_ = TNetworkManager::onDisconnected().Subscribe([this] { CloseView(); });
}

// The subscription goes first because its callback captures this. The handle is cleared only while
// it still points here, so a view that woke later keeps its place.
void NetRequestWaitingView::OnDestroy() {
    disconnectedSub_ = {};
    if (NetRequestWaitingViewHandle(entity().world()).get() == this)
        NetRequestWaitingViewHandle(entity().world()) = nullptr;
    BaseView::OnDestroy();
}

void NetRequestWaitingView::SetBlocking(bool blocking) {
    if (engine::Image* image = bg.get()) image->SetEnabled(blocking);
}

bool NetRequestWaitingView::inputBlocked() const {
    const engine::Image* image = bg.get();
    return image && image->enabled();
}

void NetRequestWaitingView::StartRequest(uint16_t msg) {
    SetBlocking(true);
    state(entity().world()) = State::requestButViewNotPresented;
    currentMsg = msg;
    // A request accepted while the view is still hiding starts a fresh wait.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Waiting());
}

// Measured from the request, the view appears at 1 s and the failure text at 1 + 6 = 7 s. The
// failure leaves the state at requestAndViewPresented, so further requests are refused until
// CloseView runs.
engine::Routine NetRequestWaitingView::Waiting() {
    co_await engine::WaitForSecondsRealtime{kShowAfter};
    state(entity().world()) = State::requestAndViewPresented;
    if (engine::Text* t = contentText.get()) t->SetText(Localization::Get("NRWV_Requesting"));
    PresentView(true);
    co_await engine::WaitForSecondsRealtime{kFailAfter};
    if (engine::Text* t = contentText.get())
        t->SetText(Localization::Get("NRVW_RequestFailed") + "：" + std::to_string(currentMsg));
    if (TController* c = cancelButtonCtrl.get()) c->Play(true);
    routine_ = {};
}

void NetRequestWaitingView::CloseView() {
    switch (state(entity().world())) {
        case State::requestButViewNotPresented:
            SetBlocking(false);
            // A routine left running would present the view after the wait had already ended.
            if (routine_) StopCoroutine(routine_);
            routine_ = {};
            state(entity().world()) = State::idle;
            break;
        case State::requestAndViewPresented:
            if (routine_) StopCoroutine(routine_);
            routine_ = {};
            // Input stays blocked until the hiding animation has ended.
            state(entity().world()) = State::canceling;
            // The state must be canceling before the hiding starts, since OnTweenFinished ignores
            // a backward animation that ends in another state.
            PresentView(false);
            if (TController* c = cancelButtonCtrl.get()) c->Play(false);
            break;
        case State::idle:
        case State::canceling: break;
    }
}

void NetRequestWaitingView::OnTweenFinished(bool forward) {
    BaseView::OnTweenFinished(forward);
    // If a new request arrived during the hiding, the state is no longer canceling, and input
    // stays blocked for that request.
    if (!forward && state(entity().world()) == State::canceling) {
        state(entity().world()) = State::idle;
        SetBlocking(false);
    }
}

void NetRequestWaitingView::OnCancelButtonClick() { CloseView(); }

void RegisterNetRequestWaitingViewTypes() {
    BaseView::RegisterType<NetRequestWaitingView>("NetRequestWaitingView")
        .Field("contentText", &NetRequestWaitingView::contentText)
        .Field("cancelButtonCtrl", &NetRequestWaitingView::cancelButtonCtrl);
}

}  // namespace game
