#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/Task.h"
#include "wire/dispatch/BaseMsgHandler.h"
#include "wire/net/BaseClient.h"

namespace game {

// The base of every client feature module, a component below the client
// network object. In the second pass it finds the client and the dispatcher
// among its parents; in the third (its Init) a module registers one handler
// per message id it answers and publishes its instance. Requests go out with
// positional arguments through the client, which first tells the waiting
// view. A reply wanted in line is awaited instead of handled; only one await
// can be pending in the whole client, so modules never overlap theirs.
class ClientMsgHandler : public BaseMsgHandler {
public:
    void InitComponent() override;

    engine::Handle<BaseClient> client;
    engine::Handle<ClientMsgDespatcher> clinetMsgDespatcher;

protected:
    // registering; the callable takes the arguments alone
    using BaseMsgHandler::RegisterHandler;
    template <typename... T, typename F>
    requires(sizeof...(T) <= 5) && std::invocable<F&, T...> void RegisterHandler(uint16_t msg, F&& cb) {
        if (MsgDespatcher* d = Despatcher(msg))
            d->RegisterHandler<T...>(
                msg, [cb = std::forward<F>(cb)](BaseConn&, T... values) mutable { cb(std::move(values)...); });
    }
    // position "0" read as a document
    void RegisterHandler(uint16_t msgType, std::function<void(const JsonValue&)> cb);

    // sending
    void Send(uint16_t msgType);
    template <typename A0, typename... A>
    void Send(uint16_t msgType, const A0& a0, const A&... rest) {
        if (BaseClient* c = Client(msgType)) c->Send(msgType, a0, rest...);
    }

    // awaiting; the reply's position "0" as a document, on the main thread
    Task<JsonValue> WaitMsgCallBack(uint16_t msgType);
    // Armed before the request leaves, so the reply cannot be missed.
    Task<JsonValue> SendAndWaitMsgCallBack(uint16_t msgType, const JsonValue& rq);

private:
    BaseClient* Client(uint16_t msgType) const;
};

}  // namespace game
