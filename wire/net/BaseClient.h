#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "wire/net/BaseConn.h"
#include "engine/core/Event.h"
#include "framework/core/ObjectInActor.h"

namespace game {

// The account-server client as the rest of the game sees it: one component
// on the client network object, under its actor. It owns the connection,
// hands it the actor and the message handler, turns its notifications into
// its own events and offers the typed send family every feature module
// sends through. Everything here runs on the main thread.
class BaseClient : public ObjectInActor {
public:
    static constexpr int kMaxArgs = 5;

    // Raised before every send, also one the connection then drops because
    // it is not connected; the request waiting view listens.
    engine::Event<uint16_t> onSendMsg;
    engine::Event<> onConnect;
    engine::Event<> onDisconnect;
    // Every received body; bound to the message dispatcher in the first pass.
    BaseConn::ReceiveHandler msgHandler;
    std::unique_ptr<BaseConn> conn;

    void InitComponent() override;
    void OnDestroy() override;

    virtual void Connect() = 0;
    virtual void Disconnect() = 0;

    // sending
    void Send(uint16_t msgType) { SendText(msgType, ""); }
    template <typename A0, typename... A>
    void Send(uint16_t msgType, const A0& a0, const A&... rest) {
        static_assert(sizeof...(A) < kMaxArgs, "the client sends at most five arguments");
        // Built first: an argument that cannot be written throws before
        // anyone is told a request went out.
        SendText(msgType, BaseConn::BuildArgText(a0, rest...));
    }

protected:
    void OnConnected(BaseConn& c);
    void OnDisconnected(BaseConn& c);

private:
    void SendText(uint16_t msgType, const std::string& json);

    engine::Subscription connectSub_;
    engine::Subscription disconnectSub_;
};

}  // namespace game
