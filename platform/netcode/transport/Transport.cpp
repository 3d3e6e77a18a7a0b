/*
 * Carries byte payloads over UDP through ENet for a listening server and for a single client link.
 * Both roles work by polling: Poll services the ENet host, turns its events into TransportEvents
 * calls and keeps the peer bookkeeping in step, while Send queues packets that leave with the next
 * service call or Flush. The server keeps a connection's id both in the ENet peer's data field and
 * in a map, and the two must change together. A payload span given to a handler is valid during
 * that call alone.
 */
#include "netcode/transport/Transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/core/Debug.h"

namespace netcode {

namespace {

// When the lambda throws, call_once leaves the flag unset, so the next transport tries again
// instead of running on an uninitialised ENet.
void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw StartError("the UDP transport could not be initialised");
    });
}

// Has to run after enet_host_create, which fills these fields with ENet's defaults.
void ApplyLimits(ENetHost* host, const TransportSettings& settings) {
    host->maximumPacketSize = settings.maxPacketSize;
    host->maximumWaitingData = settings.maxWaitingData;
}

// The 0 keeps ENet's own retry limit. With minimum and maximum equal, elapsed time alone decides:
// at 10000 a silent peer is lost after about ten seconds, however many resends happened. ENet
// restores its defaults when a slot is reset, so a reused slot needs this again.
void ApplyPeerSettings(ENetPeer* peer, const TransportSettings& settings) {
    enet_peer_timeout(peer, 0, settings.timeoutMs, settings.timeoutMs);
    enet_peer_ping_interval(peer, settings.pingIntervalMs);
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "?:" + std::to_string(address.port);
    return std::string(ip) + ":" + std::to_string(address.port);
}

// False when the payload cannot go out; the caller's connection stays up.
bool SendPacket(ENetPeer* peer, std::span<const uint8_t> data, int channel, const TransportSettings& settings) {
    const size_t maxPacketSize = settings.maxPacketSize;
    if (channel < 0 || channel >= Channels::Count) {
        engine::Debug::LogError("[netcode] send on unknown channel " + std::to_string(channel) + " dropped");
        return false;
    }
    if (data.size() > maxPacketSize) {
        engine::Debug::LogError("[netcode] packet of " + std::to_string(data.size()) + " bytes exceeds the limit of " +
                                std::to_string(maxPacketSize) + " and was not sent");
        return false;
    }
    // Comes after the channel and size checks, so a simulated loss still reports the errors a real
    // send would.
    if (channel == settings.droppedChannel) return true;  // lost on the way, as far as the sender can tell
    // Without the fragment flag, ENet would send an unreliable packet larger than the MTU as
    // reliable fragments.
    const enet_uint32 flags =
        channel == Channels::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return false;
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
        // enet_peer_send takes ownership on success alone; after a failure, such as a peer already
        // disconnecting, the packet is still ours to free.
        enet_packet_destroy(packet);
        engine::Debug::LogError("[netcode] packet of " + std::to_string(data.size()) + " bytes could not be queued");
        return false;
    }
    return true;
}

// ENet takes an empty datagram for a socket with nothing more to read and
// ends the service call there, so a stranger's stream of empty datagrams
// would hold back everything behind it. Services the host again while the
// socket still has datagrams waiting, up to a budget per poll, so junk is
// drained and dropped and the peers' traffic keeps flowing.
constexpr int kServiceBudget = 256;  // service calls per poll; each reads up to 256 datagrams

bool DatagramsWaiting(ENetHost* host) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

// Runs handle on every event of the host until it has none left, the
// socket is drained or the budget is spent, or the handler stops polling.
template <typename Handle>
void Service(ENetHost* host, TransportEvents& events, Handle&& handle) {
    ENetEvent event;
    // A round ends when enet_host_service reports no event, which can mean an empty socket or an
    // empty datagram at its head. DatagramsWaiting tells the two apart and lets another round
    // start for the second.
    for (int call = 0; call < kServiceBudget && host; ++call) {
        while (!events.StopPolling() && host && enet_host_service(host, &event, 0) > 0) handle(event);
        // StopPolling is asked before the host is touched, because the handler that just ran may
        // have shut the role down.
        if (events.StopPolling() || !host || !DatagramsWaiting(host)) return;
    }
}

}  // namespace

// ---------------------------------------------------------------- server

namespace {
constexpr uint32_t kRefusingPollInterval = 30;  // polls: half a second at 60 frames a second
}  // namespace

struct ServerTransport::Impl {
    ENetHost* host = nullptr;
    TransportSettings settings;
    bool accept = true;
    uint16_t port = 0;
    // Starts at 1 because a cleared data field reads as 0, which therefore stands for a peer
    // without an id.
    uint32_t nextPeerId = 1;
    uint32_t pollsSkipped = 0;
    std::unordered_map<uint32_t, ENetPeer*> peers;

    // The data field holds the id itself, cast to a pointer; it is not an address to follow.
    static uint32_t IdOf(const ENetPeer* peer) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
    }
    ENetPeer* Find(uint32_t id) const {
        auto it = peers.find(id);
        return it == peers.end() ? nullptr : it->second;
    }
};

ServerTransport::ServerTransport(uint16_t port, BindScope scope, bool acceptConnections,
                                 const TransportSettings& settings, const std::string& bindAddress)
    : impl_(std::make_unique<Impl>()) {
    EnsureEnet();
    ENetAddress address{};
    address.port = port;
    std::string host = scope == BindScope::Loopback ? "127.0.0.1" : "0.0.0.0";
    if (!bindAddress.empty()) {
        // A host name would mean a lookup at start; the listening address is
        // a number the operator gives.
        in_addr parsed{};
        if (inet_pton(AF_INET, bindAddress.c_str(), &parsed) != 1)
            throw StartError("cannot listen on '" + bindAddress + "': not a numeric IPv4 address");
        host = bindAddress;
    }
    if (host == "0.0.0.0") address.host = ENET_HOST_ANY;
    else enet_address_set_host_ip(&address, host.c_str());
    // Keeps one slot even when maxConnections is 0: ENet reports a connect attempt only if a slot
    // is free, and a refusing server needs that event to answer it.
    const size_t peerCount = std::max<size_t>(1, settings.maxConnections);
    impl_->host = enet_host_create(&address, peerCount, Channels::Count, 0, 0);
    if (!impl_->host) throw StartError("cannot listen on " + host + ":" + std::to_string(port) + " (port in use?)");
    ApplyLimits(impl_->host, settings);
    impl_->settings = settings;
    impl_->accept = acceptConnections;
    ENetAddress bound{};
    // Asks the socket for its real port, which matters when port 0 let the system choose; if the
    // query fails, the requested number stands.
    impl_->port = enet_socket_get_address(impl_->host->socket, &bound) == 0 ? bound.port : port;
}

ServerTransport::~ServerTransport() {
    if (!impl_->host) return;
    // disconnect_now sends an unacknowledged notice and raises no event, so no handler runs during
    // destruction. A client that misses the notice runs into its timeout.
    for (auto& [id, peer] : impl_->peers) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(impl_->host);
    enet_host_destroy(impl_->host);
}

uint16_t ServerTransport::port() const { return impl_->port; }

void ServerTransport::Poll(TransportEvents& events) {
    // A server that accepts no one has nothing to read but a stranger's
    // connect, which only needs refusing: now and then is soon enough, and
    // the battle's frames skip the socket.
    if (!impl_->accept) {
        if (++impl_->pollsSkipped < kRefusingPollInterval) return;
        impl_->pollsSkipped = 0;
    }
    Service(impl_->host, events, [&](ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (!impl_->accept) {
                    engine::Debug::LogWarning("[netcode] connection from " + AddressText(event.peer->address) +
                                              " refused: this server accepts no remote client");
                    // No id was assigned, so the handlers do not hear of this peer, and its slot
                    // is free again at once.
                    enet_peer_disconnect_now(event.peer, 0);
                    break;
                }
                const uint32_t id = impl_->nextPeerId++;
                // The id is in the peer and in the map before the callback, so a handler can
                // already Send to the new peer or Drop it.
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                ApplyPeerSettings(event.peer, impl_->settings);
                impl_->peers[id] = event.peer;
                events.OnTransportConnected(id, AddressText(event.peer->address));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                // channelID is widened to int for the comparison below, so a droppedChannel of -1
                // matches no channel.
                const uint32_t id = Impl::IdOf(event.peer);
                if (id != 0 && impl_->peers.count(id) && event.channelID != impl_->settings.droppedChannel)
                    events.OnTransportData(id, std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                                           event.channelID);
                // A receive event hands the packet to us, so it is freed even when its data was
                // ignored.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const uint32_t id = Impl::IdOf(event.peer);
                // ENet reuses the slot for later connections, so the old id must not linger in it.
                event.peer->data = nullptr;
                // The map entry goes first, so a Send from inside the handler already finds no
                // peer. erase returns 0 for an unregistered id, which keeps an end from being
                // reported twice.
                if (id != 0 && impl_->peers.erase(id)) events.OnTransportDisconnected(id);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    });
}

bool ServerTransport::Send(uint32_t peer, std::span<const uint8_t> data, int channel) {
    ENetPeer* p = impl_->Find(peer);
    if (!p) return false;
    return SendPacket(p, data, channel, impl_->settings);
}

void ServerTransport::Disconnect(uint32_t peer) {
    // The peer stays in the map until Poll receives the disconnect event, so polling has to go on.
    // Meanwhile ENet takes no new packets for it and Send returns false.
    if (ENetPeer* p = impl_->Find(peer)) enet_peer_disconnect_later(p, 0);
}

void ServerTransport::Drop(uint32_t peer) {
    ENetPeer* p = impl_->Find(peer);
    if (!p) return;
    // Both records of the id go before ENet releases the slot for reuse; p must not be used after
    // disconnect_now.
    p->data = nullptr;
    impl_->peers.erase(peer);
    enet_peer_disconnect_now(p, 0);
}

void ServerTransport::Flush() {
    // Nobody to send to: a flush would still walk every peer slot.
    if (!impl_->accept && impl_->peers.empty()) return;
    enet_host_flush(impl_->host);
}

float ServerTransport::RoundTripTime(uint32_t peer) const {
    const ENetPeer* p = impl_->Find(peer);
    // ENet keeps milliseconds, so 50 becomes 0.05. An unknown peer reads as 0.
    return p ? static_cast<float>(p->roundTripTime) / 1000.0f : 0.0f;
}

// ---------------------------------------------------------------- client

struct ClientTransport::Impl {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    TransportSettings settings;
    bool connected = false;
};

ClientTransport::ClientTransport(const std::string& address, uint16_t port, const TransportSettings& settings)
    : impl_(std::make_unique<Impl>()) {
    EnsureEnet();
    ENetAddress target{};
    if (enet_address_set_host(&target, address.c_str()) != 0)
        throw StartError("cannot resolve server address '" + address + "'");
    target.port = port;
    impl_->host = enet_host_create(nullptr, 1, Channels::Count, 0, 0);
    if (!impl_->host) throw StartError("cannot open a UDP socket for the client");
    ApplyLimits(impl_->host, settings);
    impl_->settings = settings;
    // This just starts the handshake. Poll reports the outcome: a connect event, or a disconnect
    // event if the server does not answer in time.
    impl_->peer = enet_host_connect(impl_->host, &target, Channels::Count, 0);
    if (!impl_->peer) {
        // A constructor that throws runs no destructor for its object, so the host has to be
        // released by hand.
        enet_host_destroy(impl_->host);
        impl_->host = nullptr;
        throw StartError("cannot start connecting to " + address + ":" + std::to_string(port));
    }
    ApplyPeerSettings(impl_->peer, settings);
}

ClientTransport::~ClientTransport() {
    if (!impl_->host) return;
    if (impl_->peer) {
        enet_peer_disconnect_now(impl_->peer, 0);
        enet_host_flush(impl_->host);
    }
    enet_host_destroy(impl_->host);
}

void ClientTransport::Poll(TransportEvents& events) {
    if (!impl_->host) return;
    ENetEvent event;
    // The host pointer is read again on each round because a handler may call Abort, which
    // destroys the host and clears it.
    while (!events.StopPolling() && impl_->host && enet_host_service(impl_->host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                impl_->connected = true;
                events.OnTransportConnected(0, AddressText(event.peer->address));
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.channelID != impl_->settings.droppedChannel)
                    events.OnTransportData(0, std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                                           event.channelID);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // State changes before the callback, so connected() and Send already answer
                // correctly inside the handler. ENet has reset the peer, and the cleared pointer
                // keeps later calls off it.
                impl_->connected = false;
                impl_->peer = nullptr;
                events.OnTransportDisconnected(0);
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

bool ClientTransport::Send(std::span<const uint8_t> data, int channel) {
    // Data offered during the handshake is refused, not queued for later.
    if (!impl_->peer || !impl_->connected) return false;
    return SendPacket(impl_->peer, data, channel, impl_->settings);
}

void ClientTransport::Disconnect() {
    if (impl_->peer) enet_peer_disconnect_later(impl_->peer, 0);
}

void ClientTransport::Abort() {
    if (!impl_->host) return;
    if (impl_->peer) enet_peer_reset(impl_->peer);  // sends nothing
    // With the pointers cleared, Poll, Flush, the destructor and a second Abort do nothing. No
    // OnTransportDisconnected follows, so the caller must treat the link as ended itself.
    impl_->peer = nullptr;
    impl_->connected = false;
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
}

void ClientTransport::Flush() {
    if (impl_->host) enet_host_flush(impl_->host);
}

bool ClientTransport::connected() const { return impl_->connected; }

float ClientTransport::RoundTripTime() const {
    return impl_->peer ? static_cast<float>(impl_->peer->roundTripTime) / 1000.0f : 0.0f;
}

}  // namespace netcode
