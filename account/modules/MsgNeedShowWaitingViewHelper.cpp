/*
 * Ties message traffic to the waiting view. InitComponent sorts the message table into user-driven
 * and unlogged ids and subscribes to sends and receipts; a listed id that is sent opens the view,
 * and the receipt of the id in currentMsg closes it.
 */
#include "account/modules/MsgNeedShowWaitingViewHelper.h"

#include <algorithm>

#include "account/modules/NetRequestWaitingView.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void MsgNeedShowWaitingViewHelper::InitComponent() {
    ClientMsgHandler::InitComponent();
    // Emptied first, so that a repeated initialisation does not list the ids twice.
    msgTypes.clear();
    std::vector<uint16_t> dontLog;
    for (const MsgInfo& m : Msg::All()) {
        if (m.controlledByUser) msgTypes.push_back(m.id);
        if (m.dontLog) dontLog.push_back(m.id);
    }
    BaseConn::SetDontLogMsg(std::move(dontLog));
    if (BaseClient* c = client.get()) sendSub_ = c->onSendMsg.Subscribe([this](uint16_t id) { ClientOnSendMsg(id); });
    if (ClientMsgDespatcher* d = clinetMsgDespatcher.get())
        receiveSub_ = d->onReceiveMsg.Subscribe([this](uint16_t id) { OnReceiveMsg(id); });
}

void MsgNeedShowWaitingViewHelper::OnDestroy() {
    // Both callbacks capture this object, so they must be dropped before it goes.
    sendSub_ = {};
    receiveSub_ = {};
    ClientMsgHandler::OnDestroy();
}

void MsgNeedShowWaitingViewHelper::OpenWaitViewForMsg(uint16_t msg) { ClientOnSendMsg(msg); }

void MsgNeedShowWaitingViewHelper::ClientOnSendMsg(uint16_t msg) {
    if (std::find(msgTypes.begin(), msgTypes.end(), msg) == msgTypes.end()) return;
    // A refused request leaves the one the view still waits for.
    if (NetRequestWaitingView::RequestMsgCommand(entity().world(), msg)) currentMsg = msg;
}

void MsgNeedShowWaitingViewHelper::OnReceiveMsg(uint16_t msg) {
    // Compares with the last accepted id only; other messages that arrive meanwhile leave the view
    // open. currentMsg keeps its value after the close.
    if (msg == currentMsg) NetRequestWaitingView::FinishMsgCommand(entity().world());
}

void RegisterMsgNeedShowWaitingViewHelperTypes() {
    engine::ComponentRegistry::Register<MsgNeedShowWaitingViewHelper>("MsgNeedShowWaitingViewHelper");
}

}  // namespace game
