/*
 * Puts a TcpServer in a ticking World and talks to it over sockets, to check what it serves,
 * refuses, times out and frees. StartServer fills in the fields and callbacks and adds the Actor
 * last; Connect then opens a client to the port that was really bound. PumpUntil polls the clients
 * and ticks the world until a condition holds. The handler records each body in got and answers
 * heartbeats, so a test can wait for the reply, while ended collects the addresses of closed
 * connections. Some tests also count or limit the threads and handles of the whole process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/server/TcpServer.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackClient.h"

namespace game {
namespace {

// Entries of a /proc/self folder: the process's threads or open handles.
int CountEntries(const char* folder) {
    DIR* dir = ::opendir(folder);
    if (!dir) return -1;
    int n = 0;
    while (const dirent* e = ::readdir(dir)) n += e->d_name[0] != '.';
    ::closedir(dir);
    // The comparison counts as 1 for the handle folder and 0 otherwise, so 20 entries become 19
    // handles but stay 20 threads.
    return n - (std::string_view(folder) == "/proc/self/fd");  // the folder's own handle
}

// Holds copies instead of a reference to the connection, so a record stays good after the
// connection has closed or its place in the pool was reused.
struct Got {
    std::string address;
    ConnType type;
    uint16_t id;
    std::thread::id thread;
};

// The listener under its own actor, on a free loopback port, recording
// every body it routes.
class TcpServerTest : public ::testing::Test {
protected:
    void SetUp() override { TEncryption::SetKey(test::kTestKey); }
    void TearDown() override { TEncryption::ClearKey(); }

    TcpServer& StartServer(int maxConns = TcpServer::MAX_CONN_COUNT, std::string bind = "127.0.0.1") {
        root = world.CreateEntity("ServerNode");
        server = root->AddComponent<TcpServer>();
        server->maxConnCount = maxConns;
        server->bindAddress = std::move(bind);
        server->msgHandler = [this](BaseConn& conn, std::span<const uint8_t> body) {
            const auto msg = ReadBody(body);
            got.push_back({conn.Address(), conn.connType, msg ? msg->id : uint16_t{0}, std::this_thread::get_id()});
            if (msg && msg->id == Msg::HEARTBEAT) {
                conn.heartBeated = true;
                // The reply tells the client side that the body has reached the handler, since got
                // is filled before it is sent.
                conn.Send(Msg::HEARTBEAT);
            }
        };
        subs.push_back(server->onConnDisconnect.Subscribe([this](const std::string& a) { ended.push_back(a); }));
        root->AddComponent<Actor>();
        return *server;
    }

    test::LoopbackClient& Connect() {
        // Each client sits behind a unique_ptr, so the references handed out here stay valid while
        // the vector grows. They end at clients.clear().
        clients.push_back(std::make_unique<test::LoopbackClient>(static_cast<uint16_t>(server->BoundPort())));
        EXPECT_TRUE(clients.back()->connected());
        return *clients.back();
    }

    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            for (auto& c : clients) c->Poll();
            if (done()) return true;
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    test::LogCapture logs;
    engine::World world;
    engine::Entity* root = nullptr;
    TcpServer* server = nullptr;
    std::vector<std::unique_ptr<test::LoopbackClient>> clients;
    std::vector<Got> got;
    std::vector<std::string> ended;
    std::vector<engine::Subscription> subs;
};

TEST_F(TcpServerTest, ServesAcceptedClientsOnTheMainThreadByTheirAddress) {
    StartServer();
    EXPECT_EQ(server->ListenAddress(), "127.0.0.1");
    EXPECT_TRUE(logs.Contains("ServerNode：TcpServer开始监听端口：" + std::to_string(server->BoundPort())));
    test::LoopbackClient& c = Connect();
    c.Send(test::Frame(BuildBody(Msg::HEARTBEAT, "")));
    ASSERT_TRUE(PumpUntil([&] { return test::DecodeFrames(c.received).size() == 1; }));
    const std::string address = "127.0.0.1:" + std::to_string(c.localPort());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].address, address);
    EXPECT_EQ(got[0].type, ConnType::Accept);
    EXPECT_EQ(got[0].id, Msg::HEARTBEAT);
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(test::DecodeFrames(c.received)[0], (test::WireMsg{Msg::HEARTBEAT, ""}));
    ASSERT_NE(server->FindConn(address), nullptr);

    c.Close();
    ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
    EXPECT_EQ(ended, std::vector<std::string>{address});
    EXPECT_EQ(server->LiveCount(), 0u);
}

TEST_F(TcpServerTest, AnAddressThatCannotBeBoundIsAnErrorNotAListener) {
    StartServer(TcpServer::MAX_CONN_COUNT, "not-an-address");
    EXPECT_FALSE(server->IsListening());
    EXPECT_TRUE(logs.Contains("ServerNode：TcpServer监听地址无效：not-an-address"));
}

TEST_F(TcpServerTest, NewcomerFromAListedAddressDoesNotTakeTheOlderEntry) {
    StartServer();
    // Socket pairs have no IP address: both connections list under "".
    int first[2], second[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, first), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, second), 0);
    // The server is given end 0 of each pair; the test keeps end 1 and closes only that.
    server->TakeAccepted(first[0]);
    server->TakeAccepted(second[0]);
    EXPECT_EQ(server->LiveCount(), 2u);

    ::close(first[1]);
    ASSERT_TRUE(PumpUntil([&] { return ended.size() == 1; }));
    EXPECT_EQ(server->LiveCount(), 1u);
    int reached = 0;
    server->DoActionToAllConn([&](TCPConn& c) {
        ++reached;
        c.Send(Msg::NOTICE);
    });
    EXPECT_EQ(reached, 1);
    // The second pair's end is the one still served.
    std::vector<uint8_t> bytes(6);
    size_t have = 0;
    ASSERT_TRUE(PumpUntil([&] {
        // This end is a bare descriptor that PumpUntil does not poll. MSG_DONTWAIT returns at once
        // when nothing has come, so the world keeps ticking, and have adds up partial reads until
        // all 6 bytes are there.
        const ssize_t n = ::recv(second[1], bytes.data() + have, bytes.size() - have, MSG_DONTWAIT);
        if (n > 0) have += static_cast<size_t>(n);
        return have == bytes.size();
    }));
    EXPECT_EQ(test::DecodeFrames(bytes), (std::vector<test::WireMsg>{{Msg::NOTICE, ""}}));
    ::close(second[1]);
}

TEST_F(TcpServerTest, FullPoolRefusesNewcomersAndRecoversWhenAClientLeaves) {
    StartServer(2);
    test::LoopbackClient& a = Connect();
    Connect();
    // Both places must be taken before the third client comes, or it would not be the one refused.
    ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 2; }));
    test::LoopbackClient& refused = Connect();
    ASSERT_TRUE(PumpUntil([&] { return refused.closed(); }));
    EXPECT_EQ(logs.Count("Tcp池已满，最大连接数量为2，可能受到攻击"), 1);
    EXPECT_TRUE(logs.AllAt("Tcp池已满", LogLevel::Error));

    a.Close();
    ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 1; }));
    test::LoopbackClient& later = Connect();
    ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 2; }));
    // Four clients have come but the pool still has two places: the last one took index 0, which
    // the first had left.
    EXPECT_EQ(server->Pool().size(), 2u);
    EXPECT_TRUE(logs.Contains("连接池中重复利用，index：0"));
    later.Send(test::Frame(BuildBody(Msg::HEARTBEAT, "")));
    ASSERT_TRUE(PumpUntil([&] { return test::DecodeFrames(later.received).size() == 1; }));
    EXPECT_FALSE(later.closed());
}

TEST_F(TcpServerTest, DestroyingTheServerClosesEveryConnectionSilently) {
    StartServer();
    test::LoopbackClient& a = Connect();
    test::LoopbackClient& b = Connect();
    ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 2; }));
    world.DestroyImmediate(root);
    ASSERT_TRUE(PumpUntil([&] { return a.closed() && b.closed(); }));
    EXPECT_TRUE(ended.empty());
}

TEST_F(TcpServerTest, ClientsThatComeAndGoLeaveNoThreadHandleOrBufferBehind) {
    StartServer();
    // The first client starts the server's one completion thread.
    Connect().Close();
    ASSERT_TRUE(PumpUntil([&] { return ended.size() == 1; }));
    // The test's own client sockets are handles of this process too, so they are released before
    // the baseline is counted.
    clients.clear();
    world.Tick(1.0 / 60.0);
    const int threads = CountEntries("/proc/self/task");
    const int handles = CountEntries("/proc/self/fd");
    // CountEntries gives -1 when the folder cannot be opened, and two such failures would compare
    // as equal.
    ASSERT_GT(threads, 0);

    constexpr int kRounds = 10, kClients = 100;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < kClients; ++i) Connect().Send(test::Frame(BuildBody(Msg::HEARTBEAT, "")));
        ASSERT_TRUE(PumpUntil([&] {
            for (auto& c : clients)
                if (c->received.size() < 6) return false;
            return true;
        }));
        EXPECT_EQ(server->LiveCount(), static_cast<size_t>(kClients));
        // With 100 connections open the thread count is still the baseline, so no connection has a
        // thread of its own.
        EXPECT_EQ(CountEntries("/proc/self/task"), threads);
        for (auto& c : clients) c->Close();
        ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 0; }));
        clients.clear();
        world.Tick(1.0 / 60.0);
    }
    // 1 for the first client plus 10 rounds of 100 gives 1001 endings, one for each connection.
    EXPECT_EQ(ended.size(), 1u + kRounds * kClients);
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
    EXPECT_EQ(CountEntries("/proc/self/fd"), handles);
    EXPECT_LE(server->Pool().size(), static_cast<size_t>(kClients));
    for (const auto& conn : server->Pool()) {
        EXPECT_EQ(conn->recvBuffer.chunkCount() + conn->recvBuffer.cachedChunkCount(), 0);
        EXPECT_EQ(conn->sendBuffer.chunkCount() + conn->sendBuffer.cachedChunkCount(), 0);
    }
}

TEST_F(TcpServerTest, ConnectionWithoutHeartbeatIsClosedAfterTheTimeout) {
    StartServer();
    // Set after the server has woken, so the value must be read while it runs. 0.5 seconds is 30
    // frames of 1/60 second.
    server->heartbeatTimeout = 0.5f;
    test::LoopbackClient& silent = Connect();
    test::LoopbackClient& beating = Connect();
    ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 2; }));
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.localPort());

    constexpr double kStep = 1.0 / 60.0;
    int endedAtFrame = -1;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds of game time
        if (frame % 6 == 0) beating.Send(test::Frame(BuildBody(Msg::HEARTBEAT, "")));
        for (auto& c : clients) c->Poll();
        world.Tick(kStep);
        if (endedAtFrame < 0 && !ended.empty()) endedAtFrame = frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Besides sparing the beating client, this makes sure that endedAtFrame is no longer -1 in the
    // bounds below.
    ASSERT_EQ(ended, std::vector<std::string>{silentAddress});
    // Past the timeout, within one sweep and a frame of it.
    EXPECT_GE(endedAtFrame * kStep, 0.5 - kStep);
    // 0.5 + 0.0625 + 0.0333 is about 0.596 seconds, so frame 35 (0.583) is the last that passes.
    EXPECT_LE(endedAtFrame * kStep, 0.5 + 0.5 / 8 + 2 * kStep);
    EXPECT_EQ(logs.Count("心跳超时，关闭连接：" + silentAddress), 1);
    ASSERT_TRUE(PumpUntil([&] { return silent.closed(); }));
    EXPECT_FALSE(beating.closed());
    EXPECT_EQ(server->LiveCount(), 1u);
}

TEST_F(TcpServerTest, OutOfHandlesItPausesAcceptingAndRecoversWhenOneIsFree) {
    StartServer();
    server->acceptBackoff = 0.1f;
    test::LoopbackClient& first = Connect();
    ASSERT_TRUE(PumpUntil([&] { return server->LiveCount() == 1; }));
    // Created before the limit drops, because afterwards no new handle could be had for it.
    const int late = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(late, 0);

    // Every handle the limit allows taken, so the server's next accept fails.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // The limit is one above the highest number allowed: if late is 20, it becomes 21 and 0 to 20
    // stay usable. Only the soft limit moves, so it can be raised again without privileges.
    low.rlim_cur = static_cast<rlim_t>(late + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    // dup takes the lowest free number, so this fills the gaps below late and ends when none is
    // left.
    for (int fd; (fd = ::dup(late)) >= 0;) fillers.push_back(fd);
    // The limit holds for the whole process, so each way out of the test from here on calls this
    // first.
    auto restore = [&] {
        for (int fd : fillers) ::close(fd);
        fillers.clear();
        ::setrlimit(RLIMIT_NOFILE, &saved);
    };

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(server->BoundPort()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection into the listen queue, so it can succeed although the
    // server cannot accept it yet.
    if (::connect(late, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        restore();
        ::close(late);
        FAIL() << "the late client could not connect";
    }
    for (int frame = 0; frame < 60; ++frame) {  // one second of game time
        world.Tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One second holds about ten backoffs of 0.1 seconds, and still just one error line is
    // expected. The values are read while the handles are used up but checked after restore().
    const int errorLines = logs.Count("accept error");
    const size_t liveWhileFull = server->LiveCount();
    restore();

    const bool served = PumpUntil([&] { return server->LiveCount() == 2; });
    ::close(late);
    EXPECT_EQ(liveWhileFull, 1u);
    EXPECT_EQ(errorLines, 1);
    EXPECT_TRUE(logs.AllAt("accept error", LogLevel::Error));
    EXPECT_TRUE(served);
    EXPECT_TRUE(logs.Contains("恢复接入，此前连续失败"));
    EXPECT_FALSE(first.closed());
}

TEST_F(TcpServerTest, SizeErrorLineNamesThePeer) {
    StartServer();
    test::LoopbackClient& c = Connect();
    // Little-endian, these bytes are 0x7FFFFFFF or 2147483647, the length that the log line
    // quotes. They go out without Frame, as a bare length field.
    const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    c.Send(huge);
    ASSERT_TRUE(PumpUntil([&] { return c.closed(); }));
    EXPECT_EQ(logs.Count("recv packet size error, 可能是外网探测端口: 2147483647，来自127.0.0.1:" +
                         std::to_string(c.localPort())),
              1);
}

}  // namespace
}  // namespace game
