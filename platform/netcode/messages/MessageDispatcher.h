#pragma once
// Message handlers of one role, by message id. A later registration replaces
// the earlier one. Dispatch decodes the id and the record and runs the
// handler; a message that fails to decode (truncated, a prefix out of range,
// bytes left over), an unknown id, a refused unauthenticated sender or a
// handler that throws is logged once and dropped alone.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

#include "netcode/codec/NetworkReader.h"
#include "netcode/messages/NetworkMessages.h"
#include "netcode/messages/PacketErrorLog.h"

namespace netcode {

class NetworkConnection;

class MessageDispatcher {
public:
    using Handler = std::function<void(NetworkConnection&, NetworkReader&)>;

    explicit MessageDispatcher(std::string side) : side_(std::move(side)) {}

    void Register(uint16_t id, std::string name, bool requireAuthentication, Handler handler);
    void Unregister(uint16_t id) { handlers_.erase(id); }
    void Clear() { handlers_.clear(); }
    bool Has(uint16_t id) const { return handlers_.count(id) != 0; }

    template <NetworkMessage T>
    void Register(std::function<void(NetworkConnection&, const T&)> handler, bool requireAuthentication) {
        Register(MessageId<T>(), T::kMessageName, requireAuthentication,
                 [handler = std::move(handler)](NetworkConnection& connection, NetworkReader& reader) {
                     T message = reader.Read<T>();
                     reader.ExpectEnd(T::kMessageName);
                     handler(connection, message);
                 });
    }

    // False when the packet was dropped.
    bool Dispatch(NetworkConnection& from, std::span<const uint8_t> packet, const SpawnedLookup* lookup);

    // the name a message id was registered under, for logs
    std::string NameOf(uint16_t id) const;
    // A peer that left: its share of the error log is freed.
    void ForgetPeer(uint32_t connectionId) { errors_.Forget(connectionId); }
    // The peer's dropped packets passed the rate that no working peer reaches.
    bool OverErrorLimit(uint32_t connectionId) const { return errors_.OverLimit(connectionId); }

private:
    struct Entry {
        std::string name;
        bool requireAuthentication;
        Handler handler;
    };
    void PacketError(const NetworkConnection& from, const std::string& line);

    std::string side_;
    std::unordered_map<uint16_t, Entry> handlers_;
    PacketErrorLog errors_;
};

}  // namespace netcode
