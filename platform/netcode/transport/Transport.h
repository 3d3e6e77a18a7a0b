#pragma once
// The reliable-UDP transport under the connections: one ENet host for the
// server's listening socket, one for a client's link. ENet stays inside the
// .cpp; the rest of the layer sees peers as 32-bit ids and payloads as spans.
//
// Channel 0 is reliable and ordered, channel 1 unreliable. Limits are sized
// for a battle, far below ENet's 32 MiB defaults, so a hostile or broken peer
// cannot make us buffer much.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace netcode {

namespace Channels {
inline constexpr int Reliable = 0;
inline constexpr int Unreliable = 1;
inline constexpr int Count = 2;
}  // namespace Channels

struct TransportSettings {
    size_t maxPacketSize = 64 * 1024;
    size_t maxWaitingData = 1024 * 1024;
    size_t maxConnections = 16;
    uint32_t timeoutMs = 10000;     // a peer that acknowledges nothing this long is lost
    uint32_t pingIntervalMs = 500;  // keeps the round-trip estimate fresh and detects loss
    // Simulates a link that loses every datagram on this channel, both ways,
    // so a test can show what must never depend on it; -1 loses nothing.
    int droppedChannel = -1;
};

// A role could not start (port in use, unresolvable address).
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BindScope {
    Loopback,    // stand-alone and host: nobody off this machine can reach us
    AnyAddress,  // a dedicated battle server
};

class TransportEvents {
public:
    virtual ~TransportEvents() = default;
    virtual void OnTransportConnected(uint32_t peer, const std::string& address) = 0;
    virtual void OnTransportData(uint32_t peer, std::span<const uint8_t> data, int channel) = 0;
    virtual void OnTransportDisconnected(uint32_t peer) = 0;
    // Polling stops early when this turns true (a handler stopped the role).
    virtual bool StopPolling() const { return false; }
};

class ServerTransport {
public:
    // Throws StartError when the socket cannot be bound. Port 0 picks a free
    // one. A numeric bindAddress (IPv4) is listened on instead of the scope's.
    ServerTransport(uint16_t port, BindScope scope, bool acceptConnections, const TransportSettings& settings,
                    const std::string& bindAddress = {});
    ~ServerTransport();
    ServerTransport(const ServerTransport&) = delete;
    ServerTransport& operator=(const ServerTransport&) = delete;

    uint16_t port() const;
    // A server that accepts no connection services its socket on every 30th
    // poll only, to refuse strangers; nothing else arrives there.
    void Poll(TransportEvents& events);
    // False (with an error log) when the payload is too large or the peer is gone.
    bool Send(uint32_t peer, std::span<const uint8_t> data, int channel);
    // Queued data goes out first; the disconnect event follows the peer's answer or its timeout.
    void Disconnect(uint32_t peer);
    // Frees the peer's slot at once, answer or not; no disconnect event follows.
    void Drop(uint32_t peer);
    void Flush();
    float RoundTripTime(uint32_t peer) const;  // seconds

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ClientTransport {
public:
    // Throws StartError when the address cannot be resolved. Peer id is always 0.
    ClientTransport(const std::string& address, uint16_t port, const TransportSettings& settings);
    ~ClientTransport();
    ClientTransport(const ClientTransport&) = delete;
    ClientTransport& operator=(const ClientTransport&) = delete;

    void Poll(TransportEvents& events);
    bool Send(std::span<const uint8_t> data, int channel);
    void Disconnect();
    // Drops the link without telling the server, which then sees a timeout.
    void Abort();
    void Flush();
    bool connected() const;
    float RoundTripTime() const;  // seconds

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace netcode
