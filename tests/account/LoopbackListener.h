#pragma once
// A test listener on a free loopback port, driven from the test thread
// without blocking: accept, read what has arrived, write, close.
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include <asio.hpp>

namespace game::test {

class LoopbackListener {
public:
    LoopbackListener() : acceptor_(context_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        acceptor_.non_blocking(true);
    }

    uint16_t port() const { return port_; }
    bool accepted() const { return peer_ != nullptr; }
    int acceptCount() const { return acceptCount_; }
    bool peerClosed() const { return peerClosed_; }
    std::vector<uint8_t> received;  // everything the current peer sent

    // Accepts a waiting connection (replacing the current peer), writes what
    // is queued and reads what the peer has sent; never blocks.
    void Poll() {
        if (acceptor_.is_open()) {
            auto socket = std::make_unique<asio::ip::tcp::socket>(context_);
            std::error_code ec;
            acceptor_.accept(*socket, ec);
            if (!ec) {
                socket->non_blocking(true);
                socket->set_option(asio::ip::tcp::no_delay(true));
                peer_ = std::move(socket);
                received.clear();
                outbox_.clear();
                peerClosed_ = false;
                ++acceptCount_;
            }
        }
        if (!peer_ || peerClosed_) return;
        while (!outbox_.empty()) {
            std::error_code ec;
            const size_t n = peer_->write_some(asio::buffer(outbox_), ec);
            if (ec) break;
            outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        uint8_t chunk[65536];
        for (;;) {
            std::error_code ec;
            const size_t n = peer_->read_some(asio::buffer(chunk), ec);
            if (ec == asio::error::would_block) return;
            if (ec || n == 0) {
                peerClosed_ = true;
                return;
            }
            received.insert(received.end(), chunk, chunk + n);
        }
    }

    // Queued and written by the following polls.
    void Send(std::span<const uint8_t> bytes) { outbox_.insert(outbox_.end(), bytes.begin(), bytes.end()); }
    bool flushed() const { return outbox_.empty(); }

    void ClosePeer() {
        if (peer_) peer_->close();
        peer_.reset();
    }
    void CloseListener() { acceptor_.close(); }

private:
    asio::io_context context_;
    asio::ip::tcp::acceptor acceptor_;
    uint16_t port_ = acceptor_.local_endpoint().port();
    std::unique_ptr<asio::ip::tcp::socket> peer_;
    std::vector<uint8_t> outbox_;
    int acceptCount_ = 0;
    bool peerClosed_ = false;
};

}  // namespace game::test
