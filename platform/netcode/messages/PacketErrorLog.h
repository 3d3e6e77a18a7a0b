#pragma once
// Keeps packet error lines from flooding the log (and the frame that writes
// them): the first few per peer are written, then only a count per second.
// A hostile peer sending junk costs a line a second, not a line a packet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace netcode {

class PacketErrorLog {
public:
    static constexpr int FIRST_LINES_PER_PEER = 10;
    static constexpr double SUMMARY_SECONDS = 1.0;
    static constexpr size_t MAX_PEERS = 4096;  // more are forgotten, oldest state first
    // A working peer's errors come from races (a command for a tank that
    // just died): a few a second at most, never this many.
    static constexpr int DROP_AFTER_ERRORS_PER_SECOND = 500;

    // Writes `line` for the peer, or counts it; `now` is real time in seconds.
    void Error(uint32_t peer, const std::string& peerName, const std::string& line, double now);
    // A peer that left: its allowance and count go with it.
    void Forget(uint32_t peer) { peers_.erase(peer); }
    // More than DROP_AFTER_ERRORS_PER_SECOND errors within one second.
    bool OverLimit(uint32_t peer) const {
        const auto it = peers_.find(peer);
        return it != peers_.end() && it->second.inSecond > DROP_AFTER_ERRORS_PER_SECOND;
    }
    size_t peerCount() const { return peers_.size(); }

private:
    struct Peer {
        int written = 0;
        int suppressed = 0;
        double windowStart = 0;
        int inSecond = 0;  // errors since secondStart
        double secondStart = 0;
    };
    std::unordered_map<uint32_t, Peer> peers_;
};

}  // namespace netcode
