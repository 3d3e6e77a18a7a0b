/*
 * Passes datagrams between two non-blocking loopback sockets, one facing the client and one
 * connected to the server. Pump drives it: it advances the step count, drains both sockets into
 * Take, which drops a datagram or queues it with a due step, then sends what is due through
 * Release. The client's address comes from its own datagrams, so what the server sends waits in
 * its queue until the client has spoken.
 */
#include "UdpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace game::testing {
namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int OpenSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("relay: no socket");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Port 0 lets the system pick a free port; the constructor reads the front one back with
    // getsockname.
    const sockaddr_in any = Loopback(0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        throw std::runtime_error("relay: cannot bind");
    }
    return fd;
}

}  // namespace

UdpRelay::UdpRelay(uint16_t serverPort) {
    front_ = OpenSocket();
    back_ = OpenSocket();
    const sockaddr_in server = Loopback(serverPort);
    ::connect(back_, reinterpret_cast<const sockaddr*>(&server), sizeof server);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(front_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
}

UdpRelay::~UdpRelay() {
    ::close(front_);
    ::close(back_);
}

void UdpRelay::Take(Direction& d, const uint8_t* bytes, size_t size) {
    ++d.seen;
    // seen is already counted up, so a dropEvery of 3 loses the 3rd, 6th and 9th datagram, and 1
    // loses them all.
    const int every = d.impairment->dropEvery;
    if (every > 0 && d.seen % static_cast<size_t>(every) == 0) {
        ++d.impairment->dropped;
        return;
    }
    d.held.push_back({step_ + d.impairment->holdSteps, std::vector<uint8_t>(bytes, bytes + size)});
}

template <typename Send>
void UdpRelay::Release(Direction& d, Send&& send) {
    // Stopping at the first entry not yet due keeps the order of arrival, even if holdSteps is
    // lowered during a run.
    while (!d.held.empty() && d.held.front().due <= step_) {
        send(d.held.front().bytes);
        d.held.pop_front();
        ++d.impairment->forwarded;
    }
}

void UdpRelay::Pump() {
    ++step_;
    uint8_t buffer[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(front_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) break;
        client_ = from;
        knowsClient_ = true;
        Take(up_, buffer, static_cast<size_t>(n));
    }
    for (;;) {
        const ssize_t n = ::recv(back_, buffer, sizeof buffer, 0);
        if (n < 0) break;
        Take(down_, buffer, static_cast<size_t>(n));
    }
    Release(up_, [&](const std::vector<uint8_t>& b) { ::send(back_, b.data(), b.size(), 0); });
    if (knowsClient_)
        Release(down_, [&](const std::vector<uint8_t>& b) {
            ::sendto(front_, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
        });
}

}  // namespace game::testing
