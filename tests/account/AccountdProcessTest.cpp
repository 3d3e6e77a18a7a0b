/*
 * Starts the account server as a child process and tests it from outside: refused starts, a full
 * client session and hostile or silent links. Refused starts are told apart by exit code and error
 * text. The session test runs the real client stack in a ticked world and uses TEST messages to
 * script what the server sends back, until the server is killed in the middle of a frame. The last
 * test speaks over bare loopback clients and takes an answered heartbeat as proof that the server
 * still works.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/MsgDespatcherBinder.h"
#include "wire/net/Msg.h"
#include "wire/net/TCPConn.h"
#include "wire/net/TcpClient.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackClient.h"
#include "tests/account/ProbeModule.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#ifndef GAME_ACCOUNTD_PATH
#error "apps/accountd passes the path of the server these tests start"
#endif

namespace game {
namespace {

namespace fs = std::filesystem;

// accountd as a child process, its output in files of a temporary folder.
class Accountd {
public:
    // Without a key the child's list of variables to set stays empty, which is how the missing-key
    // case is made.
    Accountd(const fs::path& dir, const std::vector<std::string>& args, std::optional<std::string_view> keyHex)
        : process_(dir, "accountd", Argv(args), {"GAME_ACCOUNT_KEY"},
                   keyHex ? std::vector<std::string>{"GAME_ACCOUNT_KEY=" + std::string(*keyHex)}
                          : std::vector<std::string>{}) {}

    bool running() const { return process_.running(); }
    // The port it printed, or 0 once it has exited or after a bounded wait.
    int WaitForPort() {
        // WaitForLine returns what follows the prefix, here the port number, or an empty string,
        // which must not reach stoi.
        const std::string port = process_.WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(20));
        return port.empty() ? 0 : std::stoi(port);
    }
    // The exit code, after a bounded wait; -1 when it did not exit.
    int WaitForExit() { return process_.WaitForExit(std::chrono::seconds(20)); }
    void Kill() { process_.Kill(); }
    std::string Errors() const { return process_.Errors(); }

private:
    static std::vector<std::string> Argv(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {GAME_ACCOUNTD_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    testsupport::ChildProcess process_;
};

TEST(AccountdProcess, RefusesToStartWithoutAKeyOrWithBadOptions) {
    struct Case {
        std::vector<std::string> args;
        bool withKey;
        const char* error;
    };
    // Only the first case lacks the key; the others have it, so the option alone is at fault.
    // 70000 exceeds the largest port, 65535, and "inf" reads as a number but is no usable timeout.
    // "--scriptable" after "--port" is not taken as its value, so that message names "--port"
    // alone.
    const Case cases[] = {
        {{"--port", "0"}, false, "no scramble key"},
        {{"--port", "70000"}, true, "bad option '--port 70000'"},
        {{"--frobnicate"}, true, "bad option '--frobnicate'"},
        {{"--heartbeat-timeout", "inf"}, true, "bad option '--heartbeat-timeout inf'"},
        {{"--port", "--scriptable"}, true, "bad option '--port'"},
        {{"--log-level", "loud"}, true, "bad option '--log-level loud'"},
        {{"--data-dir", ""}, true, "bad option '--data-dir'"},
        {{"--resources", "/no-such-folder-here"}, true, "no resource folder '/no-such-folder-here'"},
        {{"--data-dir", "/no-such-folder-here/data"},
         true,
         "cannot make the data folder '/no-such-folder-here/data': '/no-such-folder-here' does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        testsupport::TempDir dir;
        Accountd d(dir.path(), c.args, c.withKey ? std::optional(test::kTestKeyHex) : std::nullopt);
        ASSERT_TRUE(d.running());
        // All refusals share exit code 2; the error text checked next tells which rule refused the
        // start.
        EXPECT_EQ(d.WaitForExit(), 2);
        EXPECT_NE(d.Errors().find(c.error), std::string::npos) << d.Errors();
    }
}

// Scripts accountd over the wire, as a test of a feature module would.
JsonValue Script(std::string op, uint16_t id = 0, std::string text = "") {
    JsonValue c = {{"op", std::move(op)}, {"id", id}};
    // An empty text leaves the field out of the command.
    if (!text.empty()) c["text"] = std::move(text);
    return c;
}

TEST(AccountdProcess, ExchangesRequestsPushesAndAwaitedRepliesUntilKilledMidStream) {
    testsupport::TempDir dir;
    Accountd d(dir.path(), {"--port", "0", "--scriptable", "--data-dir", dir.path().string()}, test::kTestKeyHex);
    const int port = d.WaitForPort();
    ASSERT_GT(port, 0) << d.Errors();

    TEncryption::SetKey(test::kTestKey);
    test::LogCapture logs;
    engine::World world;
    engine::Entity* root = world.CreateEntity("ClientNetwork");
    auto* client = root->AddComponent<TcpClient>();
    client->ip = "127.0.0.1";
    client->port = port;
    root->AddComponent<ClientMsgDespatcher>();
    root->AddComponent<MsgDespatcherBinder>();
    auto* m = world.CreateEntity("Modules", &root->transform())->AddComponent<test::ProbeModule>();
    std::vector<std::string> got;
    // Handlers and event counters are set up before the Actor is added last, so nothing it sets
    // going can come before they exist.
    m->onInit = [&](test::ProbeModule& self) {
        self.RegisterHandler(Msg::HEARTBEAT, [&] { got.push_back("heartbeat"); });
        self.RegisterHandler<std::string>(Msg::PUSH, [&](const std::string& s) { got.push_back("push " + s); });
        self.RegisterHandler(Msg::NOTICE, [&] { got.push_back("notice"); });
    };
    int connects = 0, disconnects = 0;
    auto s1 = client->onConnect.Subscribe([&] { ++connects; });
    auto s2 = client->onDisconnect.Subscribe([&] { ++disconnects; });
    root->AddComponent<Actor>();

    auto pumpUntil = [&](const std::function<bool()>& done) {
        // The condition is tested before each tick and once more after the last, so a result that
        // arrives with the final tick still counts.
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(pumpUntil([&] { return connects == 1; }));

    m->Send(Msg::HEARTBEAT);
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 1; }));

    // The reply is scripted before the request that needs it. Both use one connection, which keeps
    // their order, so the server knows the answer when the request arrives. The document is JSON
    // text inside argument "0", hence the escaped quotes.
    m->Send(Msg::TEST, Script("reply", Msg::ANTIADI_VERIFY, R"({"0":"{\"state\":\"success\"}"})").dump());
    test::AwaitedReply r;
    test::AwaitInto(m->SendAndWaitMsgCallBack(Msg::ANTIADI_VERIFY, JsonValue{{"id_card", "x"}}), r);
    ASSERT_TRUE(pumpUntil([&] { return r.doc.has_value(); })) << r.error;
    EXPECT_EQ((*r.doc)["state"], "success");
    // The awaiting code must resume on the thread that ticks the world, not on a network thread.
    EXPECT_EQ(r.resumedOn, std::this_thread::get_id());

    // A push that no request asked for; the Chinese text shows that UTF-8 survives the trip in
    // both directions.
    m->Send(Msg::TEST, Script("push", Msg::PUSH, R"({"0":"你好"})").dump());
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "push 你好");

    // A frame trickling in when the server dies never reaches its handler.
    auto& conn = static_cast<TCPConn&>(*client->conn);
    // Part of a frame calls no handler, so the byte count is the only sign here that it has begun
    // to arrive.
    const uint64_t before = conn.bytesReceived();
    // The long text, sent in pieces, keeps the frame incomplete when the kill follows the first
    // new bytes.
    JsonValue split = Script("push_split", Msg::NOTICE, std::string(4000, 'x'));
    split["piece"] = 20;
    m->Send(Msg::TEST, split.dump());
    ASSERT_TRUE(pumpUntil([&] { return conn.bytesReceived() > before; }));
    d.Kill();
    ASSERT_TRUE(pumpUntil([&] { return disconnects == 1; }));
    // Ten more ticks give a late notice or a second disconnect the chance to show up; got must
    // still hold only the heartbeat and the push.
    for (int i = 0; i < 10; ++i) world.Tick(1.0 / 60.0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(got.size(), 2u);
    TEncryption::ClearKey();
}

TEST(AccountdProcess, SurvivesDeeplyNestedScriptCommandsAndClosesASilentClient) {
    testsupport::TempDir dir;
    Accountd d(dir.path(), {"--port", "0", "--scriptable", "--heartbeat-timeout", "0.3"}, test::kTestKeyHex);
    const int port = d.WaitForPort();
    ASSERT_GT(port, 0) << d.Errors();
    TEncryption::SetKey(test::kTestKey);

    // Builds balanced brackets around the inner text: nested(3) gives "[[[]]]".
    auto nested = [](size_t depth, std::string_view inner = "") {
        return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
    };
    struct Case {
        const char* name;
        std::string body;  // the TEST message's text
    };
    // The nesting sits in different places: in the command itself, in its text field, and in the
    // last case in the message text, which is sent without the argument wrapper and is 800000
    // characters long.
    const Case cases[] = {
        {"unclosed command", BaseConn::BuildArgText(std::string(100000, '['))},
        {"command deeper than the limit", BaseConn::BuildArgText(nested(600))},
        {"deep text field", BaseConn::BuildArgText(R"({"op":"push","id":610,"text":)" + nested(500) + "}")},
        {"deep message text", nested(400000)},
    };
    test::LoopbackClient client(static_cast<uint16_t>(port));
    ASSERT_TRUE(client.connected());
    auto heartbeatAnswered = [&] {
        // The count is taken before the heartbeat goes out, and one more complete frame counts as
        // the answer. Sent after the command on the same link, the heartbeat is answered only if
        // the server got past the command.
        const size_t want = test::DecodeFrames(client.received).size() + 1;
        client.Send(test::Frame(BuildBody(Msg::HEARTBEAT, "")));
        for (int i = 0; i < 4000 && !client.closed(); ++i) {
            client.Poll();
            if (test::DecodeFrames(client.received).size() == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.Send(test::Frame(BuildBody(Msg::TEST, c.body)));
        ASSERT_TRUE(heartbeatAnswered());
        EXPECT_TRUE(d.running());
    }

    // Silent past the timeout: closed by the server, while the beating client stays.
    test::LoopbackClient silent(static_cast<uint16_t>(port));
    ASSERT_TRUE(silent.connected());
    for (int i = 0; i < 4000 && !silent.closed(); ++i) {
        silent.Poll();
        // A beat every 50 rounds, roughly each 50 ms, stays well inside the 0.3 s timeout, while
        // the silent client sends nothing at all.
        if (i % 50 == 0) client.Send(test::Frame(BuildBody(Msg::HEARTBEAT, "")));
        // The beating client is polled too, so that closed() below would show it if the server had
        // dropped this link.
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(silent.closed());
    EXPECT_FALSE(client.closed());
    EXPECT_TRUE(d.running());
    TEncryption::ClearKey();
}

}  // namespace
}  // namespace game
