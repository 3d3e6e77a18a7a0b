#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "wire/dispatch/JsonValue.h"
#include "wire/dispatch/MsgDespatcher.h"
#include "engine/core/Object.h"
#include "framework/core/ObjectInActor.h"

namespace game {

// The base of every message-handling component: it finds the dispatcher
// among its parents in the second pass and registers typed handlers with it,
// the connection passed on first. Client feature modules derive from
// ClientMsgHandler, which drops the connection.
class BaseMsgHandler : public ObjectInActor {
public:
    void InitComponent() override;

    engine::Handle<MsgDespatcher> msgDespatcher;

protected:
    // registering; a later registration for an id replaces the earlier one
    template <typename... T, typename F>
    requires(sizeof...(T) <= 4) && std::invocable<F&, BaseConn&, T...> void RegisterHandler(uint16_t msg, F&& mh) {
        if (MsgDespatcher* d = Despatcher(msg)) d->RegisterHandler<T...>(msg, std::forward<F>(mh));
    }
    // position "0" read as a document
    void RegisterHandler(uint16_t msg, std::function<void(BaseConn&, const JsonValue&)> mh);

    // The dispatcher, or null with an error line naming the id.
    MsgDespatcher* Despatcher(uint16_t msg) const;
};

}  // namespace game
