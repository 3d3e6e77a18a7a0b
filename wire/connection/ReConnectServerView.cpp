/*
 * Shows a view when the account connection breaks and hides it once it is back. The base class
 * subscribes to TNetworkManager's events from Awake to OnDestroy and tracks visibility in showed;
 * the two derived views decide when a disconnect shows it.
 */
#include "wire/connection/ReConnectServerView.h"

#include "wire/connection/TNetworkManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
void ReConnectServerViewBase::Awake() {
    BaseView::Awake();
    // The handlers capture this, so the subscriptions are kept in members and cleared in
    // OnDestroy.
    connectedSub_ = TNetworkManager::onConnected().Subscribe([this] { OnConnected(); });
    disconnectedSub_ = TNetworkManager::onDisconnected().Subscribe([this] { OnDisconnected(); });
    stateSub_ = TNetworkManager::onNetWorkStateChanged().Subscribe(
        [this](engine::NetworkReachability s) { OnNetWorkStateChanged(s); });
}

void ReConnectServerViewBase::OnDestroy() {
    connectedSub_ = {};
    disconnectedSub_ = {};
    stateSub_ = {};
    BaseView::OnDestroy();
}

void ReConnectServerViewBase::Show() {
    PresentView(true);
    showed = true;
}

void ReConnectServerViewBase::OnConnected() {
    if (!showed) return;
    PresentView(false);
    showed = false;
}

void ReConnectServerViewBase::OnNetWorkStateChanged(engine::NetworkReachability state) {
    // Follows reachability alone, whether or not the view is showing.
    if (engine::Entity* text = netNotReachableText.get())
        text->SetActive(state == engine::NetworkReachability::NotReachable);
}

void ReConnectServerView::OnDisconnected() {
    if (showed) return;
    // A connection lost in another scene shows nothing, and this handler does not look again when
    // the scene changes.
    if (!TankBaseSceneController::IsSceneType({TankSceneType::StartScene, TankSceneType::HomeScene})) return;
    if (UILocalize* t = textLocalize.get()) t->SetKey("RCSV_ConnBroken");
    Show();
}

void ReConnectServerView::OnConnected() {
    // Tested here as well as in the base, so that a connect while hidden leaves the text
    // untouched.
    if (!showed) return;
    // The hiding animation plays with this text.
    if (UILocalize* t = textLocalize.get()) t->SetKey("RCSV_Connected");
    ReConnectServerViewBase::OnConnected();
}

namespace CoreKit {

// This variant shows in whatever scene is running and sets no text.
void ReConnectServerView::OnDisconnected() {
    if (!showed) Show();
}

}  // namespace CoreKit

void RegisterReConnectServerViewTypes() {
    BaseView::RegisterType<ReConnectServerView>("ReConnectServerView")
        .Field("netNotReachableText", &ReConnectServerView::netNotReachableText)
        .Field("textLocalize", &ReConnectServerView::textLocalize);
    // The prefix keeps the two classes of the same name apart in the registry.
    BaseView::RegisterType<CoreKit::ReConnectServerView>("CoreKit.ReConnectServerView")
        .Field("netNotReachableText", &CoreKit::ReConnectServerView::netNotReachableText);
}

}  // namespace game
