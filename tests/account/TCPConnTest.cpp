/*
 * Tests the TCP connection over real loopback sockets, from connecting and framing to
 * disconnecting and disposal. Socket work happens on other threads and its completions are posted
 * to an actor, so callbacks run only while the tests pump the world's frames. Sent bytes are read
 * back from the listener and compared exactly, and pushed bytes come out as entries in the
 * fixture's received list. A key must be set before Connect, because an attempt without one fails
 * at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/PacketParser.h"
#include "wire/net/TCPConn.h"
#include "wire/net/TEncryption.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackListener.h"

namespace game {
namespace {

using test::Bytes;
using test::Concat;
using test::Frame;
using test::LengthPrefix;
using test::ToBytes;

// Holds its own copy of the text, since the body is handed to the callback as a span that owns
// nothing.
struct Received {
    uint16_t id;
    std::string text;
};

// A real socket pair over loopback: the connection under test against a
// listener on a free port, its completions posted to a real actor, with the
// world's frames pumped on the manual clock while the socket threads work.
class TCPConnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The key is static, so it is set here for the fixture's connections and cleared in
        // TearDown to keep it from reaching later tests.
        TEncryption::SetKey(test::kTestKey);
        actor = world.CreateEntity("ClientNetwork")->AddComponent<Actor>();
        conn.Init(actor, [this](BaseConn&, std::span<const uint8_t> body) {
            auto msg = ReadBody(body);
            ASSERT_TRUE(msg);
            received.push_back({msg->id, std::string(msg->text)});
            // The hook runs after the message is stored, so a handler that looks at the size of
            // the list already counts its own message.
            if (onMessage) onMessage();
        });
        connectSub = conn.onConnect.Subscribe([this](BaseConn&) { ++connects; });
        disconnectSub = conn.onDisconnect.Subscribe([this](BaseConn&) {
            ++disconnects;
            // The counter is raised before the hook, so a handler can tell the first disconnect
            // from later ones.
            if (onDisconnected) onDisconnected();
        });
    }
    void TearDown() override { TEncryption::ClearKey(); }

    // Bounded: gives up after about three seconds.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        // The condition is tested before the tick, so one that already holds costs no frame. The
        // sleep of a millisecond gives the socket threads time to work, and 3000 rounds of it make
        // up the three seconds.
        for (int i = 0; i < maxFrames; ++i) {
            server.Poll();
            if (done()) return true;
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The last tick may have met the condition, so it is tested once more after the loop.
        return done();
    }
    void PumpFrames(int frames) {
        // A condition that stays false runs the full number of frames, which is used to show that
        // nothing further happens.
        PumpUntil([] { return false; }, frames);
    }
    // Both ends are waited for, as either may finish first. The counts are compared with their
    // earlier values, so the method works again in a later round of the same test.
    void ConnectAndAccept() {
        const int before = connects;
        const int accepts = server.acceptCount();
        conn.Connect("127.0.0.1", server.port());
        ASSERT_TRUE(PumpUntil([&] { return connects == before + 1 && server.acceptCount() == accepts + 1; }));
    }

    test::LogCapture logs;
    engine::World world;
    Actor* actor = nullptr;
    test::LoopbackListener server;
    // Members are destroyed in reverse order, so the connection goes before the listener, the
    // world and the log capture it works with.
    TCPConn conn;
    // Declared after the connection so that the subscriptions end before the events they belong
    // to.
    engine::Subscription connectSub, disconnectSub;
    int connects = 0;
    int disconnects = 0;
    std::vector<Received> received;
    std::function<void()> onMessage;
    std::function<void()> onDisconnected;
};

TEST_F(TCPConnLoopback, ConnectsSendsFramedScrambledBodies) {
    ConnectAndAccept();
    EXPECT_TRUE(conn.IsConnected());

    conn.Send(Msg::HEARTBEAT);
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() >= 6; }));
    // The four length bytes are plain and count the body only. For id 0x3C the first body byte is
    // 0x3C ^ 0x5A = 0x66 and the second 0x00 ^ 0xC3 = 0xC3.
    EXPECT_EQ(server.received, Bytes({
                                   0x02, 0x00, 0x00, 0x00,  // L = 2, in the clear
                                   0x66, 0xC3,              // 3C 00 ^ key[0..1]
                               }));

    server.received.clear();
    conn.Send(Msg::SIGNREWARD_REQUESTTODAY_AD, true);
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() >= 16; }));
    // The length is 2 bytes of id plus the 10 characters of {"0":true}. Id 301 is 0x012D, sent low
    // byte first: 0x2D ^ 0x5A = 0x77 and 0x01 ^ 0xC3 = 0xC2, so the key starts again at its first
    // byte for a new body.
    EXPECT_EQ(server.received, Bytes({
                                   0x0C, 0x00, 0x00, 0x00,                          // L = 12
                                   0x77, 0xC2,                                      // id 301
                                   0x6C, 0xAA, 0x11, 0xBC, 0x71, 0x84, 0x44, 0x78,  // {"0":tru
                                   0x82, 0x0F,                                      // e}
                               }));
}

TEST_F(TCPConnLoopback, PushedFramesSplitAtEveryByteArriveWholeAndInOrder) {
    ConnectAndAccept();
    const Bytes stream = Concat({Frame({0x3C, 0x00}), Frame(BuildBody(Msg::COMMON_ALERT_INFO, R"({"0":"维护通知"})"))});
    // The split runs from 1 to one less than the size, so both parts hold at least one byte and
    // cuts fall inside the length, the id and the text.
    for (size_t split = 1; split < stream.size(); ++split) {
        SCOPED_TRACE(split);
        received.clear();
        const uint64_t before = conn.bytesReceived();
        server.Send(std::span(stream).first(split));
        // The second part waits until the first has been read; otherwise TCP could deliver both in
        // one read and the split would not be tested.
        ASSERT_TRUE(PumpUntil([&] { return conn.bytesReceived() == before + split; }));
        server.Send(std::span(stream).subspan(split));
        ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; }));
        EXPECT_EQ(received[0].id, Msg::HEARTBEAT);
        EXPECT_EQ(received[0].text, "");
        EXPECT_EQ(received[1].id, Msg::COMMON_ALERT_INFO);
        EXPECT_EQ(received[1].text, R"({"0":"维护通知"})");
    }
    // Many frames in one write, crossing chunk boundaries of the receive queue.
    received.clear();
    Bytes many;
    // A frame is 4 + 2 + 700 = 706 bytes, so 40 of them make 28240 bytes. The letter changes from
    // frame to frame, which reveals swapped neighbours.
    for (int i = 0; i < 40; ++i) many = Concat({many, Frame(BuildBody(Msg::PUSH, std::string(700, 'a' + i % 26)))});
    server.Send(many);
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 40; }));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(received[i].text, std::string(700, 'a' + i % 26)) << i;
    EXPECT_EQ(disconnects, 0);
}

TEST_F(TCPConnLoopback, SurvivesTheListenerClosingAndConnectsAgain) {
    ConnectAndAccept();
    server.ClosePeer();
    server.CloseListener();
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_FALSE(conn.IsWorking());
    conn.Send(Msg::HEARTBEAT);  // dropped, not queued for later
    EXPECT_TRUE(logs.Contains("Socket尚未连接"));

    test::LoopbackListener next;
    // Here host and port come as one text, the other form that Connect accepts.
    conn.Connect("127.0.0.1:" + std::to_string(next.port()));
    ASSERT_TRUE(PumpUntil([&] {
        // PumpUntil polls only the fixture's own listener, so the second one has to be polled
        // inside the condition.
        next.Poll();
        return connects == 2 && next.accepted();
    }));
    conn.Send(Msg::HEARTBEAT);
    ASSERT_TRUE(PumpUntil([&] {
        next.Poll();
        // Exactly 6 bytes is one heartbeat; had the one dropped earlier been queued, 12 would
        // arrive.
        return next.received.size() == 6;
    }));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(TCPConnLoopback, ListenerThatReconnectsAtOnceKeepsTheNewSocket) {
    ConnectAndAccept();
    onDisconnected = [&] {
        // The new attempt starts inside the disconnect event, while the old socket is still being
        // dealt with. The check for the first disconnect prevents an endless chain of reconnects.
        if (disconnects == 1) conn.Connect("127.0.0.1", server.port());
    };
    server.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return connects == 2 && server.acceptCount() == 2; }));
    conn.Send(Msg::HEARTBEAT);
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() == 6; }));
    // A late completion of the old socket must not be taken for a failure of the new one, which
    // would raise a second disconnect.
    EXPECT_EQ(disconnects, 1);
}

TEST_F(TCPConnLoopback, LengthOutsideTheLimitsClosesWithOneErrorAndOneDisconnect) {
    // Lengths 0 and 1 are too short for the 2-byte id, -1 is negative, and the last is one byte
    // above the maximum.
    for (int32_t length : {0, 1, -1, PacketParser::MAX_PACKET_SIZE + 1}) {
        SCOPED_TRACE(length);
        ConnectAndAccept();
        const int before = disconnects;
        const int errors = logs.Count("recv packet size error");
        server.Send(Concat({LengthPrefix(length), Bytes(8, 0x11)}));
        ASSERT_TRUE(PumpUntil([&] { return disconnects == before + 1 && server.peerClosed(); }));
        // A few more frames would bring out a second disconnect or error from the same bad length.
        PumpFrames(5);
        EXPECT_EQ(disconnects, before + 1);
        EXPECT_EQ(logs.Count("recv packet size error, 可能是外网探测端口: " + std::to_string(length)), 1);
        EXPECT_EQ(logs.Count("recv packet size error"), errors + 1);
        EXPECT_TRUE(received.empty());
    }
    EXPECT_TRUE(logs.AllAt("recv packet size error", LogLevel::Error));
}

TEST_F(TCPConnLoopback, SmallestAndLargestBodiesPass) {
    ConnectAndAccept();
    // The id takes 2 bytes, so a text of the maximum minus 2 makes a body of exactly the largest
    // size; the heartbeat's bare id is the smallest.
    Bytes largest = BuildBody(Msg::TABLE_SYNC, std::string(PacketParser::MAX_PACKET_SIZE - 2, 'x'));
    server.Send(Concat({Frame({0x3C, 0x00}), Frame(largest)}));
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1].id, Msg::TABLE_SYNC);
    EXPECT_EQ(received[1].text.size(), static_cast<size_t>(PacketParser::MAX_PACKET_SIZE - 2));
    EXPECT_TRUE(conn.IsConnected());
    EXPECT_EQ(disconnects, 0);
}

TEST_F(TCPConnLoopback, SendBeforeTheConnectCompletesIsDropped) {
    conn.Send(Msg::HEARTBEAT);
    conn.Connect("127.0.0.1", server.port());
    // No frame has been pumped since Connect, so its completion has not run and this message is
    // dropped like the first.
    conn.Send(Msg::LOGOUT);
    EXPECT_EQ(logs.Count("Socket尚未连接"), 2);
    EXPECT_TRUE(logs.AllAt("Socket尚未连接", LogLevel::Test));
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && server.accepted(); }));
    conn.Send(Msg::DAILY_REFRESH);
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() >= 6; }));
    PumpFrames(5);
    // Only the third message arrives: length 2 and then id 0x28, whose first byte is 0x28 ^ 0x5A =
    // 0x72.
    EXPECT_EQ(server.received, Concat({LengthPrefix(2), {0x28 ^ 0x5A, 0x00 ^ 0xC3}}));
}

TEST_F(TCPConnLoopback, SendsQueuedWhileOneIsInFlightFollowInOrder) {
    ConnectAndAccept();
    Bytes expected;
    for (int i = 0; i < 50; ++i) {
        const std::string text = BaseConn::BuildArgText(std::string(1000, static_cast<char>('A' + i % 26)));
        conn.SendStr(Msg::BARRAGES_REQUEST, text);
        expected = Concat({expected, Frame(BuildBody(Msg::BARRAGES_REQUEST, text))});
    }
    // The sends were made without a frame between them, so they had to queue behind one another,
    // and the bytes must still match in order.
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() >= expected.size(); }));
    EXPECT_EQ(server.received, expected);
}

// Frames laid into the send queue where they fall: across a chunk's end at
// every kind of offset, over several chunks, and many waiting together.
TEST_F(TCPConnLoopback, FramesOfEverySizeLeaveTheQueueWholeAndInOrder) {
    ConnectAndAccept();
    constexpr size_t kChunk = CircularBuffer::ChunkSize;
    Bytes expected;
    // Length and id add 6 bytes to the text, so a text of kChunk - 6 makes a frame of exactly one
    // chunk and kChunk - 5 makes it one byte longer. Size 0 gives the bare 6-byte frame.
    for (const size_t size : {size_t{0}, size_t{1}, kChunk - 10, kChunk - 6, kChunk - 5, kChunk, size_t{15}, size_t{17},
                              3 * kChunk + 7, size_t{64} << 10, size_t{2}}) {
        std::string text(size, '\0');
        // The text alternates between two letters chosen by its size, so misplaced bytes show up:
        // size 2 gives "cp", from 2 and (13 + 2) % 26 = 15.
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 13 + size) % 26);
        conn.SendStr(Msg::TABLE_SYNC, text);
        expected = Concat({expected, Frame(BuildBody(Msg::TABLE_SYNC, text))});
    }
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() >= expected.size(); }));
    EXPECT_EQ(server.received, expected);
    EXPECT_TRUE(PumpUntil([&] { return conn.sendBuffer.Length() == 0; })) << "the queue empties as writes complete";
}

TEST_F(TCPConnLoopback, ThrowingHandlerIsLoggedAndTheNextFrameStillArrives) {
    ConnectAndAccept();
    onMessage = [&] {
        // Only the first message throws. It is already in the list by then, so the second frame
        // brings the size to 2.
        if (received.size() == 1) throw std::runtime_error("坏消息");
    };
    server.Send(Concat({Frame({0x3C, 0x00}), Frame({0x3D, 0x00})}));
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(logs.Count("TCPConn执行回调错误：坏消息"), 1);
    EXPECT_TRUE(conn.IsConnected());
}

TEST_F(TCPConnLoopback, HandlerThatDisconnectsGetsNoMoreFrames) {
    ConnectAndAccept();
    onMessage = [&] { conn.Disconnect(); };
    // Both frames go out in one write, so the second may already be waiting when the first one's
    // handler disconnects; it must be discarded.
    server.Send(Concat({Frame({0x3C, 0x00}), Frame({0x3D, 0x00})}));
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    PumpFrames(5);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(TCPConnLoopback, RefusedConnectRaisesOnlyDisconnect) {
    // The port is read while the listener is still open, and closing it leaves a port that refuses
    // the connection.
    const uint16_t closedPort = server.port();
    server.CloseListener();
    conn.Connect("127.0.0.1", closedPort);
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    PumpFrames(5);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(logs.Contains("连接失败："));
}

TEST_F(TCPConnLoopback, UnresolvedHostFailsTheAttemptInsteadOfTryingLoopback) {
    // The .invalid ending is reserved and does not resolve. The port is the live listener's, so a
    // fallback to loopback would be accepted and noticed.
    conn.Connect("no-such-host.invalid", server.port());
    // No frame has been pumped yet, so the disconnect is raised inside Connect itself.
    EXPECT_EQ(disconnects, 1);
    PumpFrames(20);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(server.accepted());
    EXPECT_TRUE(logs.Contains("DNS解析错误："));
    EXPECT_TRUE(logs.AllAt("DNS解析错误：", LogLevel::warning));
}

TEST_F(TCPConnLoopback, DisconnectEndsAConnectInFlightAndRaisesOnce) {
    conn.Connect("127.0.0.1", server.port());
    conn.Disconnect();
    conn.Disconnect();
    EXPECT_EQ(disconnects, 1);
    // The attempt may still complete on a socket thread; pumping shows that its result is ignored
    // after the disconnect.
    PumpFrames(20);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(conn.IsConnected());
}

TEST_F(TCPConnLoopback, ConnectWithoutAKeyIsAClearErrorAndNoAttempt) {
    TEncryption::ClearKey();
    // Both environment variables are unset for this test, so that a key configured on the machine
    // running it can't stand in for the cleared one.
    test::ScopedEnv key("GAME_ACCOUNT_KEY", std::nullopt);
    test::ScopedEnv file("GAME_ACCOUNT_KEY_FILE", std::nullopt);
    conn.Connect("127.0.0.1", server.port());
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(logs.Count("通信密钥不可用，无法连接"), 1);
    EXPECT_TRUE(logs.AllAt("通信密钥不可用", LogLevel::Error));
    PumpFrames(20);
    EXPECT_FALSE(server.accepted());
    EXPECT_EQ(connects, 0);
}

TEST_F(TCPConnLoopback, DisposingWhileConnectedClosesTheSocketQuietly) {
    ConnectAndAccept();
    conn.Dispose();
    ASSERT_TRUE(PumpUntil([&] { return server.peerClosed(); }));
    // Disposal closes the socket, as the peer sees, but raises no disconnect event, and a later
    // Connect is only logged.
    EXPECT_EQ(disconnects, 0);
    conn.Connect("127.0.0.1", server.port());
    EXPECT_TRUE(logs.Contains("TCPConn已释放"));
}

}  // namespace
}  // namespace game
