/*
 * Limits the log lines per peer and measures each peer's error rate. Every error counts toward the
 * rate that OverLimit reads, whether it is written or only added to the suppressed count.
 */
#include "netcode/messages/PacketErrorLog.h"

#include "engine/core/Debug.h"

namespace netcode {

void PacketErrorLog::Error(uint32_t peer, const std::string& peerName, const std::string& line, double now) {
    // A new peer at the limit empties the whole map, so known peers regain their first lines and
    // lose their counts.
    if (peers_.size() >= MAX_PEERS && !peers_.contains(peer)) peers_.clear();
    Peer& p = peers_[peer];
    if (p.inSecond == 0 || now - p.secondStart >= 1.0) {
        p.inSecond = 0;
        p.secondStart = now;
    }
    ++p.inSecond;
    if (p.written < FIRST_LINES_PER_PEER) {
        ++p.written;
        p.windowStart = now;
        engine::Debug::LogError(line);
        if (p.written == FIRST_LINES_PER_PEER)
            engine::Debug::LogError("[netcode] further packet errors from " + peerName + " are counted once a second");
        return;
    }
    ++p.suppressed;
    // Tested only when an error arrives, so the count left by a burst waits for the peer's next
    // error.
    if (now - p.windowStart >= SUMMARY_SECONDS) {
        engine::Debug::LogError("[netcode] " + std::to_string(p.suppressed) + " more packet errors from " + peerName +
                                " dropped unlogged");
        p.suppressed = 0;
        p.windowStart = now;
    }
}

}  // namespace netcode
