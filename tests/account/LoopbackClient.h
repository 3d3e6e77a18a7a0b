#pragma once
// A raw TCP client of a test server on a loopback port: connects at once,
// then writes and reads without blocking, from the test thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <asio.hpp>

#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"

namespace game::test {

class LoopbackClient {
public:
    explicit LoopbackClient(uint16_t port) : socket_(context_) {
        std::error_code ec;
        socket_.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port), ec);
        connected_ = !ec;
        if (connected_) socket_.non_blocking(true);
    }

    bool connected() const { return connected_; }
    bool closed() const { return closed_; }
    uint16_t localPort() const {
        std::error_code ec;
        return socket_.local_endpoint(ec).port();
    }

    void Send(std::span<const uint8_t> bytes) { outbox_.insert(outbox_.end(), bytes.begin(), bytes.end()); }

    // Writes what is queued and reads what has arrived; never blocks.
    void Poll() {
        if (!connected_ || closed_) return;
        while (!outbox_.empty()) {
            std::error_code ec;
            const size_t n = socket_.write_some(asio::buffer(outbox_), ec);
            if (ec) break;
            outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        uint8_t chunk[65536];
        for (;;) {
            std::error_code ec;
            const size_t n = socket_.read_some(asio::buffer(chunk), ec);
            if (ec == asio::error::would_block) return;
            if (ec || n == 0) {
                closed_ = true;
                return;
            }
            received.insert(received.end(), chunk, chunk + n);
        }
    }

    // Writes what is queued and reads nothing, as a peer that never reads; a
    // write the peer refuses (it closed the link) marks the client closed.
    void WriteOnly() {
        if (!connected_ || closed_) return;
        while (!outbox_.empty()) {
            std::error_code ec;
            const size_t n = socket_.write_some(asio::buffer(outbox_), ec);
            if (ec == asio::error::would_block) return;
            if (ec) {
                closed_ = true;
                return;
            }
            outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }

    void Close() {
        std::error_code ignored;
        socket_.close(ignored);
        closed_ = true;
    }

    std::vector<uint8_t> received;

private:
    asio::io_context context_;
    asio::ip::tcp::socket socket_;
    std::vector<uint8_t> outbox_;
    bool connected_ = false;
    bool closed_ = false;
};

struct WireMsg {
    uint16_t id;
    std::string text;
    friend bool operator==(const WireMsg&, const WireMsg&) = default;
};

// The complete frames at the front of a received stream, unscrambled.
inline std::vector<WireMsg> DecodeFrames(const std::vector<uint8_t>& stream) {
    std::vector<WireMsg> out;
    size_t at = 0;
    while (stream.size() - at >= 4) {
        const uint32_t n =
            stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16 | static_cast<uint32_t>(stream[at + 3]) << 24;
        if (stream.size() - at - 4 < n) break;
        std::vector<uint8_t> body(stream.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                  stream.begin() + static_cast<std::ptrdiff_t>(at + 4 + n));
        TEncryption::Decrypt(body);
        if (const auto msg = ReadBody(body)) out.push_back({msg->id, std::string(msg->text)});
        at += 4 + n;
    }
    return out;
}

}  // namespace game::test
