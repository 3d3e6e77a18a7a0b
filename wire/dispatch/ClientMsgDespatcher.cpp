#include "wire/dispatch/ClientMsgDespatcher.h"

#include <string>

#include "wire/net/CredentialMask.h"
#include "wire/net/MsgBody.h"
#include "engine/app/OutsideJson.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

// The reply's position "0": JSON text, or (left open by the protocol, taken
// as meant) a document standing there itself.
JsonValue AwaitedDocument(std::string_view text) {
    engine::JsonFault fault;
    auto args = engine::ParseOutsideJson<JsonValue>(text, &fault);
    if (!args) throw MsgArgumentError("等待的回复不是合法的JSON文本：" + fault.Describe());
    if (!args->is_object() || !args->contains("0") || (*args)["0"].is_null())
        throw MsgArgumentError("等待的回复没有参数\"0\"");
    const JsonValue& first = (*args)["0"];
    if (!first.is_string()) return first;
    auto document = engine::ParseOutsideJson<JsonValue>(first.get_ref<const std::string&>(), &fault);
    if (!document) throw MsgArgumentError("等待的回复的参数\"0\"不是合法的JSON文本：" + fault.Describe());
    return std::move(*document);
}
}  // namespace

void ClientMsgDespatcher::HandlerMsg(BaseConn& conn, std::span<const uint8_t> data) {
    const auto body = ReadBody(data);
    if (!body) {
        DLoger::LError("收到的消息不足2字节，没有消息ID，已丢弃");
        return;
    }
    // Every reply and push, so only when asked for, and by id and length:
    // bodies carry player documents and credentials.
    if (const auto& log = DLogDetail())
        log->L("客户端收到：" + conn.Address() + " msg:" + std::to_string(body->id) + " (" +
               std::to_string(body->text.size()) + " bytes)");
    if (onReceiveMsg.listenerCount() > 0) onReceiveMsg.Invoke(body->id);
    if (currentWaitMsg != 0 && body->id == currentWaitMsg) {
        CompleteWait(body->text);
        return;
    }
    MsgDespatcher::HandlerMsg(conn, data);
}

void ClientMsgDespatcher::CompleteWait(std::string_view text) {
    // Disarmed before the waiter resumes: it may arm the next await at once.
    currentWaitMsg = 0;
    TaskCompletionSource<JsonValue> tcs = std::move(*currentWaitTcs);
    currentWaitTcs.reset();
    JsonValue reply;
    try {
        reply = AwaitedDocument(text);
    } catch (const MsgArgumentError& e) {
        // The waiter learns of it too, instead of waiting forever.
        tcs.TrySetException(std::current_exception());
        throw MsgArgumentError(std::string(e.what()) + " 消息内容：" + BodyForLog(text));
    }
    tcs.TrySetResult(std::move(reply));
}

void ClientMsgDespatcher::RegisterHandler(uint16_t msgType, std::function<void(BaseConn&, const JsonValue&)> cb) {
    MsgDespatcher::RegisterHandler<JsonValue>(msgType, std::move(cb));
}

Task<JsonValue> ClientMsgDespatcher::WaitMsgCallBack(uint16_t msgType) {
    std::optional<TaskCompletionSource<JsonValue>> replaced = std::move(currentWaitTcs);
    currentWaitTcs.reset();
    const uint16_t replacedMsg = currentWaitMsg;
    currentWaitTcs.emplace(actor.get());
    currentWaitMsg = msgType;
    Task<JsonValue> task = currentWaitTcs->task();
    // Cancelled only once the new wait stands, since its waiter resumes
    // right here and may arm yet another.
    if (replaced && !replaced->IsCompleted()) {
        const std::string why =
            "等待的消息" + std::to_string(replacedMsg) + "被新的等待" + std::to_string(msgType) + "替换";
        if (const auto& log = DLogWarning()) log->L(why);
        replaced->TrySetCanceled(why);
    }
    return task;
}

void ClientMsgDespatcher::OnDestroy() {
    // A pending waiter goes with the dispatcher, unresumed.
    currentWaitMsg = 0;
    currentWaitTcs.reset();
    MsgDespatcher::OnDestroy();
}

void RegisterClientMsgDespatcherTypes() {
    engine::ComponentRegistry::Register<ClientMsgDespatcher>("ClientMsgDespatcher");
}

}  // namespace game
