#pragma once
// Data that belongs to one account-server connection. A connection that
// holds such an object gives it a sender for its changes, calls CloseData
// when it goes down and drops it. The client gives no connection a data
// object, so `conn` stays empty there.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/core/DisposableObject.h"

namespace game {

// Where connection-bound data sends what changed; the account layer, which
// owns the connections, fills it. The data layer never sees the wire.
class ConnDataSender {
public:
    virtual ~ConnDataSender() = default;
    virtual void Send(uint16_t msg, const nlohmann::ordered_json& data) = 0;
};

class BaseConnData : public DisposableObject {
public:
    ~BaseConnData() override { Dispose(); }

    virtual void CloseData() { conn = nullptr; }

    // The owning connection's sender, which outlives its data object; empty
    // in the client.
    ConnDataSender* conn = nullptr;

protected:
    void DoDispose() override { CloseData(); }
};

}  // namespace game
