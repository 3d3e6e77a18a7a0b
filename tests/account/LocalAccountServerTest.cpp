/*
 * Puts the client network object and the local account server in one world and checks the message
 * traffic between them over real sockets. A test starts the client with its handlers, scripts or
 * pushes server messages, then steps frames until the handlers have recorded what came. Scripted
 * replies can be delayed, dropped or replaced by a closed link; pushes can be split or merged. The
 * key and data path are process-wide, so they are set before the server exists and cleared
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/MsgDespatcherBinder.h"
#include "account/local/LocalAccountServer.h"
#include "wire/net/Msg.h"
#include "wire/net/TCPConn.h"
#include "wire/net/TcpClient.h"
#include "wire/server/TcpServer.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/ProbeModule.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

// Travels as a plain number in the message arguments, so a 0 in the reply reaches the handler as
// Success.
enum class Code16 : uint16_t { Success = 0, Failed = 10 };

// The client network object and the local server in one world, over a free
// loopback port, stepped together on the manual clock.
class LocalAccountServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEncryption::SetKey(test::kTestKey);
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        // Port 0 asks for any free port; clients take the real one from BoundPort.
        server = &CreateLocalAccountServer(world, 0);
        ASSERT_TRUE(server->Server()->IsListening());
    }
    void TearDown() override {
        TEncryption::ClearKey();
        // The path is static and points into this test's temporary folder, which is about to be
        // removed.
        engine::Application::SetPersistentDataPath("");
    }

    // The module's registrations run in its Init, before the client connects.
    test::ProbeModule& StartClient(std::function<void(test::ProbeModule&)> init) {
        clientRoot = world.CreateEntity("ClientNetwork");
        client = clientRoot->AddComponent<TcpClient>();
        client->ip = "127.0.0.1";
        client->port = server->BoundPort();
        clientRoot->AddComponent<ClientMsgDespatcher>();
        clientRoot->AddComponent<MsgDespatcherBinder>();
        engine::Entity* modules = world.CreateEntity("Modules", &clientRoot->transform());
        module = modules->AddComponent<test::ProbeModule>();
        // The callback has to be in place before the Actor is added below, since that step runs
        // the module's Init.
        module->onInit = std::move(init);
        // Subscribed ahead of the Actor as well, so the very first connect is counted.
        subs.push_back(client->onConnect.Subscribe([this] { ++connects; }));
        subs.push_back(client->onDisconnect.Subscribe([this] { ++disconnects; }));
        clientRoot->AddComponent<Actor>();
        // Waits for both ends, because the client can report its connection before the server
        // lists the link. A fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(PumpUntil([&] { return connects == 1 && server->Server()->LiveCount() == 1; }));
        return *module;
    }

    // Checks the condition before each frame, so one that already holds costs no time. The limit
    // counts frames: 3000 of them are 50 s of game time. The 1 ms sleep gives the socket threads
    // room to deliver.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Frames stepped whatever happens, for what must not come.
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Every message the module's catch-all handlers saw, as "id:text".
    static void Record(test::ProbeModule& m, uint16_t id) {
        // The id is put in front of the text so that one list shows both the kind and the order of
        // messages, as in "610:one".
        m.RegisterHandler<std::string>(
            id, [&m, id](const std::string& s) { m.calls.push_back(std::to_string(id) + ":" + s); });
    }

    std::string UnhandledFile() const {
        // Binary mode keeps the "\r\n" line ends for an exact comparison; a file that was never
        // written reads as empty text.
        std::ifstream in(dataDir.path() / "未找到消息托管记录.txt", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Members are destroyed from the last to the first: the subscriptions end before the world,
    // and the world is gone before the data folder and the log capture.
    test::LogCapture logs;
    testsupport::TempDir dataDir;
    engine::World world;
    LocalAccountServer* server = nullptr;
    engine::Entity* clientRoot = nullptr;
    TcpClient* client = nullptr;
    test::ProbeModule* module = nullptr;
    std::vector<engine::Subscription> subs;
    int connects = 0;
    int disconnects = 0;
};

TEST_F(LocalAccountServerTest, HeartbeatAndScriptedRepliesComeBackToTheirHandlers) {
    std::vector<std::string> got;
    test::ProbeModule& m = StartClient([&](test::ProbeModule& self) {
        self.RegisterHandler(Msg::HEARTBEAT, [&] { got.push_back("heartbeat"); });
        self.RegisterHandler<Code16, JsonValue>(Msg::SIGNREWARD_REQUESTTODAY_AD,
                                                [&](Code16 code, const JsonValue& doc) {
                                                    got.push_back(std::to_string(static_cast<int>(code)) + doc.dump());
                                                });
    });
    // Argument "0" is the code and "1" a document packed as a string. The handler receives them as
    // Code16 and JSON and records "0" followed by {"coin":5}.
    server->SetReply(Msg::SIGNREWARD_REQUESTTODAY_AD, R"({"0":0,"1":"{\"coin\":5}"})");
    // No reply was scripted for the heartbeat, so its answer is the server's own.
    m.Send(Msg::HEARTBEAT);
    m.Send(Msg::SIGNREWARD_REQUESTTODAY_AD, true);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"heartbeat", R"(0{"coin":5})"}));
    ASSERT_EQ(server->received.size(), 2u);
    EXPECT_EQ(server->received[1].id, Msg::SIGNREWARD_REQUESTTODAY_AD);
    EXPECT_EQ(server->received[1].text, R"({"0":true})");
    // Searching from position 0 makes this a prefix test; the client's port after the colon
    // differs from run to run.
    EXPECT_EQ(server->received[1].address.rfind("127.0.0.1:", 0), 0u);
}

TEST_F(LocalAccountServerTest, PushesArriveWholeSplitAtEveryByteAndMerged) {
    test::ProbeModule& m = StartClient([](test::ProbeModule& self) {
        Record(self, Msg::PUSH);
        Record(self, Msg::NOTICE);
    });
    server->Push(Msg::PUSH, R"({"0":"one"})");
    // Pieces of one byte cut the frame at every possible place, including inside its length and
    // inside the multi-byte characters of the text.
    server->PushSplit(Msg::NOTICE, R"({"0":"公告：分片"})", 1);
    ASSERT_TRUE(PumpUntil([&] { return m.calls.size() == 2; }));
    // Three frames go out together, so the receiver has to cut them apart again and keep their
    // order.
    server->PushMerged({{Msg::PUSH, R"({"0":"a"})"}, {Msg::NOTICE, R"({"0":"b"})"}, {Msg::PUSH, R"({"0":"c"})"}});
    ASSERT_TRUE(PumpUntil([&] { return m.calls.size() == 5; }));
    EXPECT_EQ(m.calls, (std::vector<std::string>{"610:one", "600:公告：分片", "610:a", "600:b", "610:c"}));
    // A framing mistake would have ended the link, even if the texts had looked right.
    EXPECT_EQ(disconnects, 0);
}

TEST_F(LocalAccountServerTest, AwaitedReplyResumesOnTheMainThread) {
    test::ProbeModule& m = StartClient(nullptr);
    server->SetReply(Msg::ANTIADI_VERIFY, R"({"0":"{\"state\":\"success\",\"age\":18}"})");
    test::AwaitedReply r;
    // The wait writes its result into r, so r has to live until the reply has come.
    test::AwaitInto(m.SendAndWaitMsgCallBack(Msg::ANTIADI_VERIFY, JsonValue{{"name", "李四"}, {"password", "x"}}), r);
    ASSERT_TRUE(PumpUntil([&] { return r.doc.has_value(); }));
    EXPECT_EQ(*r.doc, JsonValue::parse(R"({"state":"success","age":18})"));
    // The test's thread is the one that ticks the world. Resuming there, and not on a socket
    // thread, lets code after the wait touch game objects.
    EXPECT_EQ(r.resumedOn, std::this_thread::get_id());
    ASSERT_EQ(server->Count(Msg::ANTIADI_VERIFY), 1);
    // The document is nested as a string inside the message, so its quotes are escaped; the
    // pattern looks for that form.
    EXPECT_FALSE(logs.Contains(R"(\"password\":\"x\")"));
}

TEST_F(LocalAccountServerTest, DelayedReplyWaitsForGameTimeAndDroppedReplyNeverComes) {
    std::vector<std::string> got;
    test::ProbeModule& m = StartClient([&](test::ProbeModule& self) {
        self.RegisterHandler(Msg::NOTICE, [&] { got.push_back("notice"); });
        self.RegisterHandler(Msg::RANKING_UPDATE, [&] { got.push_back("rank"); });
        self.RegisterHandler(Msg::HEARTBEAT, [&] { got.push_back("heartbeat"); });
    });
    // An empty text is still a reply; it reaches a handler that takes no arguments.
    server->SetReply(Msg::NOTICE, "");
    server->DelayReply(Msg::NOTICE, 2.0f);
    server->SetReply(Msg::RANKING_UPDATE, "");
    server->DropReply(Msg::RANKING_UPDATE);

    m.Send(Msg::NOTICE);
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::NOTICE) == 1; }));
    // 90 frames of 1/60 s stay below the 2 s delay, so nothing may have come yet.
    Pump(90);  // 1.5 s of game time
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got, std::vector<std::string>{"notice"});

    // A reply sent after the dropped one arrives; the dropped one never does.
    m.Send(Msg::RANKING_UPDATE);
    // Sent after the dropped request on the same link, so once its answer is here, a reply to the
    // earlier one would have been due as well.
    m.Send(Msg::HEARTBEAT);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    Pump(20);
    EXPECT_EQ(got, (std::vector<std::string>{"notice", "heartbeat"}));
    // The server did receive the request, so the silence comes from the drop and not from a lost
    // message.
    EXPECT_EQ(server->Count(Msg::RANKING_UPDATE), 1);
}

TEST_F(LocalAccountServerTest, BrokenStreamsEndTheLinkOnce) {
    // One way to end the link: the action that causes it and, where logPart is not null, a text
    // the log must then hold.
    struct Case {
        const char* what;
        std::function<void(LocalAccountServer&, test::ProbeModule&)> act;
        const char* logPart;
    };
    const Case cases[] = {
        {"bad length", [](LocalAccountServer& s, test::ProbeModule&) { s.SendBadLength(1048561); }, "1048561"},
        {"zero length", [](LocalAccountServer& s, test::ProbeModule&) { s.SendBadLength(0); }, nullptr},
        {"closed on receipt",
         [](LocalAccountServer& s, test::ProbeModule& m) {
             // The server closes the link when this message arrives, so the client has to send it
             // before anything happens.
             s.CloseOnReceive(Msg::FRIENDS_REMOVE);
             m.Send(Msg::FRIENDS_REMOVE, 3);
         },
         nullptr},
        {"closed by the server", [](LocalAccountServer& s, test::ProbeModule&) { s.CloseLinks(); }, nullptr},
    };
    test::ProbeModule& m = StartClient(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted from the disconnects so far, because all cases share one client and the number
        // keeps growing.
        const int before = disconnects;
        c.act(*server, m);
        ASSERT_TRUE(PumpUntil([&] { return disconnects == before + 1; }));
        // Extra frames in which a second report of the same break would show up.
        Pump(10);
        EXPECT_EQ(disconnects, before + 1);
        if (c.logPart) {
            EXPECT_TRUE(logs.Contains(c.logPart));
        }
        // Removes the close-on-receipt order, so it cannot act on a link of a later case.
        server->ClearScript();
        client->Connect();
        // The first link made connects 1 while disconnects was 0, so each round ends at before +
        // 2: 2 after the first case and 5 after the fourth. A live count of 1 shows that the old
        // link is gone on the server too.
        ASSERT_TRUE(PumpUntil([&] { return connects == before + 2 && server->Server()->LiveCount() == 1; }));
    }
}

TEST_F(LocalAccountServerTest, UnknownIdAndUnreadableArgumentsAreReportedAndTheLinkGoesOn) {
    std::vector<int> sums;
    StartClient([&](test::ProbeModule& self) {
        self.RegisterHandler<int32_t, int32_t>(Msg::RANKING_UPDATE,
                                               [&](int32_t a, int32_t b) { sums.push_back(a + b); });
    });
    server->Push(LocalAccountServer::UNKNOWN_MSG, R"({"0":"?"})");
    server->Push(LocalAccountServer::UNKNOWN_MSG, "");
    // The handler takes two numbers and this message holds one, so it is not called. The next
    // message has both and gives 1 + 2 = 3.
    server->Push(Msg::RANKING_UPDATE, R"({"0":1})");
    server->Push(Msg::RANKING_UPDATE, R"({"0":1,"1":2})");
    // Messages arrive in order, so once the sum is there the three before it have been dealt with.
    ASSERT_TRUE(PumpUntil([&] { return sums.size() == 1; }));
    EXPECT_EQ(sums, std::vector<int>{3});
    // The unknown id was pushed twice, yet the file holds a single line, so a repeat of the same
    // id is not written again.
    EXPECT_EQ(UnhandledFile(), "65000 消息执行，但未找到Handler\r\n");
    EXPECT_EQ(logs.Count("消息510的参数读取失败"), 1);
    EXPECT_TRUE(logs.AllAt("消息510的参数读取失败", LogLevel::Error));
    EXPECT_EQ(disconnects, 0);
}

TEST_F(LocalAccountServerTest, ServerGoingAwayMidFrameDisconnectsTheClientCleanly) {
    std::vector<std::string> got;
    StartClient([&](test::ProbeModule& self) { self.RegisterHandler(Msg::NOTICE, [&] { got.push_back("notice"); }); });
    // The byte counter belongs to the TCP connection type, so the general connection is cast to
    // reach it.
    auto& conn = static_cast<TCPConn&>(*client->conn);
    const uint64_t before = conn.bytesReceived();
    // A 3000-byte text in pieces of 100 needs at least 30 of them, which leaves time to take the
    // server away in between.
    server->PushSplit(Msg::NOTICE, std::string(3000, 'x'), 100);
    // Waits until a first part has been read, so the client holds an unfinished frame when the
    // server goes.
    ASSERT_TRUE(PumpUntil([&] { return conn.bytesReceived() > before; }));
    world.DestroyImmediate(&server->entity());
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    Pump(10);
    EXPECT_EQ(disconnects, 1);
    // An incomplete frame must be dropped with the link and not handed to the handler.
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace game
