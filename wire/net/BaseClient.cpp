/*
 * Links the connection's events and receive handler to the component and sends finished argument
 * text through the connection. msgHandler must be set before InitComponent runs, because the
 * connection gets its own copy there.
 */
#include "wire/net/BaseClient.h"

namespace game {

void BaseClient::InitComponent() {
    ObjectInActor::InitComponent();
    if (!conn) return;
    conn->Init(actor.get(), msgHandler);
    connectSub_ = conn->onConnect.Subscribe([this](BaseConn& c) { OnConnected(c); });
    disconnectSub_ = conn->onDisconnect.Subscribe([this](BaseConn& c) { OnDisconnected(c); });
}

void BaseClient::OnDestroy() {
    ObjectInActor::OnDestroy();
    // The subscribed lambdas hold a raw this, so they must be detached before the component goes
    // away.
    connectSub_.Reset();
    disconnectSub_.Reset();
}

void BaseClient::OnConnected(BaseConn&) {
    if (onConnect.listenerCount() > 0) onConnect.Invoke();
}

void BaseClient::OnDisconnected(BaseConn&) {
    if (onDisconnect.listenerCount() > 0) onDisconnect.Invoke();
}

void BaseClient::SendText(uint16_t msgType, const std::string& json) {
    if (onSendMsg.listenerCount() > 0) onSendMsg.Invoke(msgType);
    // Listeners of onSendMsg have already been told by the time a missing connection is noticed.
    if (!conn) {
        if (const auto& log = DLog()) log->L("Socket尚未连接");
        return;
    }
    conn->SendStr(msgType, json);
}

}  // namespace game
