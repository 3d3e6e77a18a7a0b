/*
 * Carries packets for both kinds of link. Remote ends pass sends, disconnects and round-trip
 * queries to their transport until it is detached, while paired local ends append straight to each
 * other's queue. The base class tracks owned objects through handles that can go empty.
 */
#include "netcode/transport/NetworkConnection.h"

#include <algorithm>

#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

std::string NetworkConnection::ToString() const {
    return "connection(" + std::to_string(connectionId_) + ") " + address_;
}

void NetworkConnection::AddOwnedObject(NetworkIdentity* identity) {
    if (!identity) return;
    // Prunes emptied handles first, so dead entries don't pile up; adding an identity twice still
    // leaves one entry.
    std::erase_if(owned_, [](const engine::Handle<NetworkIdentity>& h) { return !h; });
    if (std::find(owned_.begin(), owned_.end(), engine::Handle<NetworkIdentity>(identity)) == owned_.end())
        owned_.emplace_back(identity);
}

void NetworkConnection::RemoveOwnedObject(NetworkIdentity* identity) {
    std::erase_if(owned_, [identity](const engine::Handle<NetworkIdentity>& h) { return !h || h.get() == identity; });
}

bool RemoteConnectionToClient::Send(std::span<const uint8_t> packet, int channel) {
    // After MarkDisconnected() this returns false without reaching the transport.
    return transport_ && isConnected() && transport_->Send(connectionId(), packet, channel);
}

void RemoteConnectionToClient::Disconnect() {
    if (transport_) transport_->Disconnect(connectionId());
}

float RemoteConnectionToClient::rtt() const { return transport_ ? transport_->RoundTripTime(connectionId()) : 0.0f; }

bool RemoteConnectionToServer::Send(std::span<const uint8_t> packet, int channel) {
    return transport_ && transport_->Send(packet, channel);
}

void RemoteConnectionToServer::Disconnect() {
    if (transport_) transport_->Disconnect();
}

float RemoteConnectionToServer::rtt() const { return transport_ ? transport_->RoundTripTime() : 0.0f; }

LocalConnection::~LocalConnection() {
    // Unlinks the surviving end, whose later sends then return false instead of writing into a
    // destroyed queue.
    if (peer_) peer_->peer_ = nullptr;
}

void LocalConnection::Pair(LocalConnection& a, LocalConnection& b) {
    a.peer_ = &b;
    b.peer_ = &a;
}

bool LocalConnection::Send(std::span<const uint8_t> packet, int channel) {
    if (!peer_ || !isConnected()) return false;
    // Copies the bytes, since the span may view a pooled writer that is reused before delivery.
    peer_->incoming_.push_back({channel, std::vector<uint8_t>(packet.begin(), packet.end())});
    return true;
}

void LocalConnection::Disconnect() {
    // Leaves the state and queues alone; teardown is up to the callback, if set.
    if (onDisconnectRequested) onDisconnectRequested();
}

}  // namespace netcode
