#pragma once
// One end of a link between this peer and another: a remote client seen by
// the server, the server seen by a client, or the in-process pair of a host
// (connection id 0 on the server side). Connections compare by identity; the
// server keeps them by id and the game keys its tables by connectionId().
//
// A connection pointer stays valid until the frame after its loss was
// reported, so a handler of the disconnect notification may still use it.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "netcode/messages/NetworkMessages.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/transport/Transport.h"

namespace netcode {

class NetworkConnection {
public:
    explicit NetworkConnection(uint32_t connectionId, std::string address)
        : connectionId_(connectionId), address_(std::move(address)) {}
    virtual ~NetworkConnection() = default;
    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    // identity
    uint32_t connectionId() const { return connectionId_; }
    const std::string& address() const { return address_; }
    virtual bool isLocal() const { return false; }
    std::string ToString() const;

    // state
    bool isReady() const { return isReady_; }
    void SetReady(bool ready) { isReady_ = ready; }
    // Nothing checks credentials at this layer: a connection is authenticated
    // once it is up; game code may revoke it.
    bool isAuthenticated() const { return isAuthenticated_; }
    void SetAuthenticated(bool authenticated) { isAuthenticated_ = authenticated; }
    bool isConnected() const { return isConnected_; }
    void MarkDisconnected() { isConnected_ = false; }

    // the player object and everything the connection owns (server side)
    NetworkIdentity* identity() const { return identity_.get(); }
    void SetIdentity(NetworkIdentity* identity) { identity_ = identity; }
    const std::vector<engine::Handle<NetworkIdentity>>& ownedObjects() const { return owned_; }
    void AddOwnedObject(NetworkIdentity* identity);
    void RemoveOwnedObject(NetworkIdentity* identity);

    // Round-trip estimate in seconds (0 for an in-process link).
    virtual float rtt() const { return 0.0f; }

    // A packed payload (id + record). False when it could not go out; the
    // connection stays up either way.
    virtual bool Send(std::span<const uint8_t> packet, int channel = Channels::Reliable) = 0;
    template <NetworkMessage T>
    bool Send(const T& message, int channel = Channels::Reliable) {
        auto writer = NetworkWriterPool::Get();
        PackMessage(*writer, message);
        return Send(writer->ToSpan(), channel);
    }
    // Graceful: queued data goes out first, the loss is reported when done.
    virtual void Disconnect() = 0;

    double lastMessageTime = 0;  // real seconds of the world, for diagnostics
    double connectedTime = 0;    // real seconds of the world
    // Given a player object once (server side); a connection that never is
    // only holds a slot.
    bool admitted = false;

private:
    uint32_t connectionId_;
    std::string address_;
    bool isReady_ = false;
    bool isAuthenticated_ = false;
    bool isConnected_ = true;
    engine::Handle<NetworkIdentity> identity_;
    std::vector<engine::Handle<NetworkIdentity>> owned_;
};

// A remote client, seen from the server.
class RemoteConnectionToClient final : public NetworkConnection {
public:
    RemoteConnectionToClient(uint32_t connectionId, std::string address, ServerTransport& transport)
        : NetworkConnection(connectionId, std::move(address)), transport_(&transport) {}
    bool Send(std::span<const uint8_t> packet, int channel = Channels::Reliable) override;
    using NetworkConnection::Send;
    void Disconnect() override;
    float rtt() const override;
    void DetachTransport() { transport_ = nullptr; }

private:
    ServerTransport* transport_;
};

// The server, seen from a remote client.
class RemoteConnectionToServer final : public NetworkConnection {
public:
    RemoteConnectionToServer(std::string address, ClientTransport& transport)
        : NetworkConnection(0, std::move(address)), transport_(&transport) {}
    bool Send(std::span<const uint8_t> packet, int channel = Channels::Reliable) override;
    using NetworkConnection::Send;
    void Disconnect() override;
    float rtt() const override;
    void DetachTransport() { transport_ = nullptr; }

private:
    ClientTransport* transport_;
};

// Either end of a host's in-process link. Sends land in the other end's
// queue and are delivered when its owner polls, at the start of the next
// frame, the same moment remote traffic arrives.
class LocalConnection final : public NetworkConnection {
public:
    explicit LocalConnection(std::string address) : NetworkConnection(0, std::move(address)) {}
    ~LocalConnection() override;
    static void Pair(LocalConnection& a, LocalConnection& b);

    bool isLocal() const override { return true; }
    bool Send(std::span<const uint8_t> packet, int channel = Channels::Reliable) override;
    using NetworkConnection::Send;
    void Disconnect() override;

    struct Packet {
        int channel;
        std::vector<uint8_t> bytes;
    };
    // Takes the packets waiting for this end.
    std::deque<Packet> TakeIncoming() { return std::exchange(incoming_, {}); }
    bool hasIncoming() const { return !incoming_.empty(); }
    std::function<void()> onDisconnectRequested;

private:
    LocalConnection* peer_ = nullptr;
    std::deque<Packet> incoming_;
};

}  // namespace netcode
