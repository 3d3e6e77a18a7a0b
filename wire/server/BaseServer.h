#pragma once
#include "wire/net/BaseConn.h"
#include "framework/core/ObjectInActor.h"

namespace game {

// The listening side of the account-server protocol, as a component under an
// actor: whatever accepts connections hands every received body to
// msgHandler, which the dispatcher binder sets in the first pass.
class BaseServer : public ObjectInActor {
public:
    BaseConn::ReceiveHandler msgHandler;

    void OnDestroy() override;

    virtual void StartHost(int port) = 0;
};

}  // namespace game
