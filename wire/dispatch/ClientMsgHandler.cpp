/*
 * Binds a feature module to the client and dispatcher found among its parents, then forwards
 * registrations, sends and waits to them. InitComponent must run first, since those calls go
 * through the handles it fills. With a handle empty, sends and registrations log an error and do
 * nothing more, while a wait returns a failed task.
 */
#include "wire/dispatch/ClientMsgHandler.h"

#include <stdexcept>

#include "engine/core/Entity.h"

namespace game {

void ClientMsgHandler::InitComponent() {
    // Skips BaseMsgHandler's own search; msgDespatcher is filled from the client dispatcher
    // instead, so registering and waiting share one object.
    ObjectInActor::InitComponent();
    client = entity().GetComponentInParent<BaseClient>();
    clinetMsgDespatcher = entity().GetComponentInParent<ClientMsgDespatcher>();
    msgDespatcher = clinetMsgDespatcher.get();
    if (!client) DLoger::LError(entity().name() + "：没有在父节点中找到BaseClient");
    if (!clinetMsgDespatcher) DLoger::LError(entity().name() + "：没有在父节点中找到ClientMsgDespatcher");
}

void ClientMsgHandler::RegisterHandler(uint16_t msgType, std::function<void(const JsonValue&)> cb) {
    if (MsgDespatcher* d = Despatcher(msgType))
        d->RegisterHandler<JsonValue>(msgType, [cb = std::move(cb)](BaseConn&, const JsonValue& doc) { cb(doc); });
}

void ClientMsgHandler::Send(uint16_t msgType) {
    if (BaseClient* c = Client(msgType)) c->Send(msgType);
}

Task<JsonValue> ClientMsgHandler::WaitMsgCallBack(uint16_t msgType) {
    if (ClientMsgDespatcher* d = clinetMsgDespatcher.get()) return d->WaitMsgCallBack(msgType);
    const std::string why = entity().name() + "：没有ClientMsgDespatcher，无法等待消息" + std::to_string(msgType);
    DLoger::LError(why);
    // The failure reaches the caller through the task, not as a throw from this call.
    TaskCompletionSource<JsonValue> failed;
    failed.TrySetException(std::make_exception_ptr(std::logic_error(why)));
    return failed.task();
}

Task<JsonValue> ClientMsgHandler::SendAndWaitMsgCallBack(uint16_t msgType, const JsonValue& rq) {
    Task<JsonValue> reply = WaitMsgCallBack(msgType);
    Send(msgType, rq);
    return reply;
}

BaseClient* ClientMsgHandler::Client(uint16_t msgType) const {
    BaseClient* c = client.get();
    if (!c) DLoger::LError(entity().name() + "：没有BaseClient，消息" + std::to_string(msgType) + "未发送");
    return c;
}

}  // namespace game
