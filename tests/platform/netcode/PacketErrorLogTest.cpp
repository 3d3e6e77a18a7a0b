/*
 * Feeds an error log with bursts of junk from several peers and checks how many lines come out and
 * how many peers it remembers. Times are passed in as arguments, so no test waits on a clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "netcode/messages/PacketErrorLog.h"
#include "support/LogCapture.h"

namespace {

using netcode::PacketErrorLog;

TEST(PacketErrorLog, WritesTheFirstFewPerPeerThenACountPerSecond) {
    testsupport::LogCapture log;
    PacketErrorLog errors;
    // 10,000 junk packets from one peer over 2.5 seconds, 1,000 from another
    for (int i = 0; i < 10000; ++i) errors.Error(1, "peer 1", "junk " + std::to_string(i), i * 0.00025);
    // All at one instant, so no second passes for this peer.
    for (int i = 0; i < 1000; ++i) errors.Error(2, "peer 2", "junk", 1.0);
    int junk = 0, summaries = 0;
    for (const auto& l : log.lines) {
        // rfind from position 0 matches only at the start of the line.
        junk += l.text.rfind("junk", 0) == 0;
        summaries += l.text.find("more packet errors from peer 1") != std::string::npos;
    }
    EXPECT_EQ(junk, 2 * PacketErrorLog::FIRST_LINES_PER_PEER) << "each peer has its own allowance";
    // The last packet comes at 9999 * 0.00025 = 2.49975 s, so seconds 1 and 2 were completed.
    EXPECT_EQ(summaries, 2) << "one count for each whole second that passed";
    EXPECT_LE(log.lines.size(), size_t(2 * PacketErrorLog::FIRST_LINES_PER_PEER + 2 + 2));
    EXPECT_TRUE(log.Contains("further packet errors from peer 2 are counted once a second"));
}

TEST(PacketErrorLog, APeerThatLeftIsForgottenAndThePeersKeptAreBounded) {
    testsupport::LogCapture log;
    PacketErrorLog errors;
    // Three past the allowance, so this peer is already muted when it is forgotten.
    for (int i = 0; i < PacketErrorLog::FIRST_LINES_PER_PEER + 3; ++i) errors.Error(7, "peer 7", "junk", 0);
    errors.Forget(7);
    EXPECT_EQ(errors.peerCount(), 0u);
    log.lines.clear();
    errors.Error(7, "peer 7", "junk again", 0);
    EXPECT_TRUE(log.Contains("junk again")) << "a new connection under the id starts afresh";
    for (uint32_t peer = 100; peer < 100 + 3 * PacketErrorLog::MAX_PEERS; ++peer) errors.Error(peer, "p", "x", 0);
    EXPECT_LE(errors.peerCount(), PacketErrorLog::MAX_PEERS);
}

}  // namespace
