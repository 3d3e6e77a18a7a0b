/*
 * Routes a received packet to the handler registered for its 16-bit id. Dispatch reads the id,
 * finds the entry, checks authentication and runs the handler on the same reader, which by then
 * stands at the record. A refused packet or a caught exception goes through PacketError into the
 * per-peer error log and gives false.
 */
#include "netcode/messages/MessageDispatcher.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "netcode/transport/NetworkConnection.h"

namespace netcode {

// Only a different name under a taken id is reported; registering the same name again swaps the
// handler silently. The check comes first because the assignment moves name away.
void MessageDispatcher::Register(uint16_t id, std::string name, bool requireAuthentication, Handler handler) {
    auto it = handlers_.find(id);
    if (it != handlers_.end() && it->second.name != name)
        engine::Debug::LogError("[netcode] " + side_ + ": message ids of " + it->second.name + " and " + name +
                                " collide; " + name + " replaces the other");
    handlers_[id] = Entry{std::move(name), requireAuthentication, std::move(handler)};
}

std::string MessageDispatcher::NameOf(uint16_t id) const {
    auto it = handlers_.find(id);
    return it == handlers_.end() ? "#" + std::to_string(id) : it->second.name;
}

void MessageDispatcher::PacketError(const NetworkConnection& from, const std::string& line) {
    // Real time of the running game (the manual clock in tests); 0 outside one.
    const engine::World* world = engine::World::CurrentOrNull();
    errors_.Error(from.connectionId(), from.ToString(), line, world ? world->time().realtimeSinceStartup : 0.0);
}

bool MessageDispatcher::Dispatch(NetworkConnection& from, std::span<const uint8_t> packet,
                                 const SpawnedLookup* lookup) {
    NetworkReader reader(packet, lookup);
    // The id takes two bytes, so a packet of exactly 2 passes: a message with an empty record,
    // such as ReadyMessage.
    if (packet.size() < 2) {
        PacketError(from, "[netcode] " + side_ + ": packet of " + std::to_string(packet.size()) + " bytes from " +
                              from.ToString() + " has no message id; dropped");
        return false;
    }
    const uint16_t id = reader.ReadUShort();
    auto it = handlers_.find(id);
    if (it == handlers_.end()) {
        PacketError(from, "[netcode] " + side_ + ": unknown message id " + std::to_string(id) + " from " +
                              from.ToString() + "; dropped");
        return false;
    }
    if (it->second.requireAuthentication && !from.isAuthenticated()) {
        PacketError(from, "[netcode] " + side_ + ": " + it->second.name + " from unauthenticated " + from.ToString() +
                              "; dropped");
        return false;
    }
    // The handler may replace itself; keep it alive for this call.
    const Handler handler = it->second.handler;
    // Copied as well, since the catch blocks need it after the handler may have erased or replaced
    // the entry.
    const std::string name = it->second.name;
    try {
        handler(from, reader);
        return true;
    } catch (const ReadError& e) {
        PacketError(from, "[netcode] " + side_ + ": " + name + " from " + from.ToString() +
                              " failed to decode and was dropped: " + e.what());
    } catch (const std::exception& e) {
        // Whatever the handler changed before it threw stays changed; nothing is rolled back here.
        PacketError(
            from, "[netcode] " + side_ + ": handler of " + name + " from " + from.ToString() + " failed: " + e.what());
    }
    return false;
}

}  // namespace netcode
