#pragma once
// Data that belongs to one account-server connection. A connection that
// holds such an object calls CloseData when it goes down and drops it. The
// client gives no connection a data object, so `conn` stays empty there.
#include "account/net/DisposableObject.h"

namespace game {

class BaseConn;

class BaseConnData : public DisposableObject {
public:
    ~BaseConnData() override { Dispose(); }

    virtual void CloseData() { conn = nullptr; }

    // The owning connection, which outlives its data object; empty in the client.
    BaseConn* conn = nullptr;

protected:
    void DoDispose() override { CloseData(); }
};

}  // namespace game
