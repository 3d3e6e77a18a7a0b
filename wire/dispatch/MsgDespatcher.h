#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "wire/dispatch/MH.h"
#include "wire/net/BaseConn.h"
#include "framework/core/ObjectInActor.h"

namespace game {

// Routes every received body by its message id to the one handler
// registered for that id. The feature modules register in the actor's last
// initialisation pass and the table stays filled for the life of the app; a
// later registration for an id replaces the earlier one. An id that arrives
// without a handler is reported once per run, in the log and in a file of
// the data folder, so missing handlers show up on players' devices.
class MsgDespatcher : public ObjectInActor {
public:
    static constexpr std::string_view kUnhandledFileName = "未找到消息托管记录.txt";

    // receiving
    // A body is the 16-bit little-endian id, then the UTF-8 argument text.
    virtual void HandlerMsg(BaseConn& conn, std::span<const uint8_t> data);
    void HandlerMsg(BaseConn& conn, uint16_t msg, std::string_view cb);

    // registering; the callable takes the connection and then the arguments
    template <typename... T, typename F>
    requires std::invocable<F&, BaseConn&, T...>
    void RegisterHandler(uint16_t msg, F&& mh) {
        typename MH<BaseConn, T...>::Action action(std::forward<F>(mh));
        if (!action) {
            RegisterHandlerInternal(msg, nullptr);
            return;
        }
        RegisterHandlerInternal(msg, std::make_unique<MH<BaseConn, T...>>(std::move(action)));
    }
    void RegisterHandlerInternal(uint16_t msg, std::unique_ptr<BaseMH<BaseConn>> handler);

    bool HasHandler(uint16_t msg) const { return handlerConnDic.contains(msg); }
    const std::vector<uint16_t>& LoggedMsgs() const { return loggedMsgs; }

protected:
    // Shared so that a handler replacing its own id mid-call finishes first.
    std::unordered_map<uint16_t, std::shared_ptr<BaseMH<BaseConn>>> handlerConnDic;
    std::vector<uint16_t> loggedMsgs;  // unhandled ids already reported
};

}  // namespace game
