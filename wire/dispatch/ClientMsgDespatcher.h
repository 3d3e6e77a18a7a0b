#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "wire/dispatch/JsonValue.h"
#include "wire/dispatch/MsgDespatcher.h"
#include "wire/dispatch/Task.h"
#include "engine/core/Event.h"

namespace game {

// The client's dispatcher: logs every received message (credentials
// masked), tells the request waiting view that a message came, and holds the
// one reply a feature module may wait for in line instead of registering a
// handler. An awaited reply completes its task and is not routed.
class ClientMsgDespatcher : public MsgDespatcher {
public:
    void HandlerMsg(BaseConn& conn, std::span<const uint8_t> data) override;
    using MsgDespatcher::HandlerMsg;

    // registering; position "0" read as a document
    using MsgDespatcher::RegisterHandler;
    void RegisterHandler(uint16_t msgType, std::function<void(BaseConn&, const JsonValue&)> cb);

    // awaiting
    // Arms the one await; a reply with that id completes the task with its
    // position "0" (JSON text) as a document, on the main thread. Arming
    // again cancels a wait still pending. No time-out.
    Task<JsonValue> WaitMsgCallBack(uint16_t msgType);
    uint16_t CurrentWaitMsg() const { return currentWaitMsg; }

    void OnDestroy() override;

    engine::Event<uint16_t> onReceiveMsg;  // every message, before routing

private:
    void CompleteWait(std::string_view text);

    uint16_t currentWaitMsg = 0;  // 0: nothing awaited (no message has id 0)
    std::optional<TaskCompletionSource<JsonValue>> currentWaitTcs;
};

}  // namespace game
