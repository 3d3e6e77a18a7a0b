/*
 * Proves that passwords in malformed messages don't reach the log, in either direction. A local
 * account server and a real TCP client run in one world, with all log levels on and lines
 * captured. The tests send texts that break parsing in different ways, each holding the same
 * marker, then exchange a heartbeat so that everything sent before it has been handled. Only then
 * are the captured lines searched for the marker. The key must be set before the two sides talk,
 * and the actor added after the module has its setup callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/MsgDespatcherBinder.h"
#include "account/local/LocalAccountServer.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/net/TcpClient.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "framework/core/DLoger.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/ProbeModule.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

// Every secret below starts with this; no captured line may hold it.
constexpr std::string_view kSecret = "S3CRET";

struct Case {
    const char* name;
    std::string text;
};

// Credential-bearing texts as a broken or hostile peer sends them.
std::vector<Case> Cases() {
    return {
        {"cut inside the value", R"({"0":{"password":"S3CRET-cut)"},
        {"control characters", "{\"0\":{\"PPW\":\"S3CRET-ctl\x01\n\x1b[31m forged line\"}}"},
        {"escaped key", R"({"0":{"\u0070pw":"S3CRET-esc"}})"},
        {"bare value", R"({"0":{"account_pw":S3CRET-bare}})"},
        {"number out of range", R"({"0":{"password":"S3CRET-big","n":1e999}})"},
        {"string argument", R"({"0":"{\"social_pw\":\"S3CRET-inner\"","1":"x"})"},
    };
}

// Script commands that fail, each carrying a credential.
std::vector<std::string> FailingCommands() {
    // The failures come from different stages: a wrong id type, an unknown op, a missing closing
    // brace, a number too large for a double. Error text built from the command could quote the
    // credential at any of them.
    return {
        R"({"op":"reply","id":"nope","password":"S3CRET-cmd1"})",
        R"({"op":"push","id":610,"text":{"ppw":"S3CRET-cmd2"}})",
        R"({"op":"frobnicate","password":"S3CRET-cmd3"})",
        R"({"op":"push","id":610,"password":"S3CRET-cmd4")",
        R"({"op":"delay","id":1,"seconds":1e999,"ppw":"S3CRET-cmd5"})",
    };
}

// A scriptable account server and a client connected to it over loopback,
// in one world, every log level on and every line captured.
class CredentialLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEncryption::SetKey(test::kTestKey);
        savedLevel = DLoger::logLevel();
        // The most detailed level is needed because a line that is filtered out would never be
        // checked. The earlier level is saved first, as the setting is static.
        DLoger::SetCurrentLevel(LogLevel::Test);
        // Port 0 lets the system choose a free port; the client below is given the bound one.
        server = &CreateLocalAccountServer(world, 0, "127.0.0.1", true);
        ASSERT_GT(server->BoundPort(), 0);

        engine::Entity* root = world.CreateEntity("ClientNetwork");
        client = root->AddComponent<TcpClient>();
        client->ip = "127.0.0.1";
        client->port = server->BoundPort();
        root->AddComponent<ClientMsgDespatcher>();
        root->AddComponent<MsgDespatcherBinder>();
        module = world.CreateEntity("Modules", &root->transform())->AddComponent<test::ProbeModule>();
        // Must be set before the actor is added, because the module registers its handlers while
        // the actor runs the passes.
        module->onInit = [this](test::ProbeModule& self) {
            self.RegisterHandler(Msg::HEARTBEAT, [this] { ++heartbeats; });
            // The handlers take different argument types, so the same broken text is converted
            // along more than one route.
            self.RegisterHandler<std::string>(Msg::PUSH, [](const std::string&) {});
            self.RegisterHandler<int, JsonValue>(Msg::NOTICE, [](int, const JsonValue&) {});
        };
        subs.push_back(client->onConnect.Subscribe([this] { ++connects; }));
        root->AddComponent<Actor>();
        ASSERT_TRUE(PumpUntil([&] { return connects == 1; }));
    }
    void TearDown() override {
        DLoger::SetCurrentLevel(savedLevel);
        TEncryption::ClearKey();
    }

    // Each pass advances a 60th of a second of game time and sleeps a millisecond to let loopback
    // traffic arrive. After 4000 passes the condition is asked once more, so the effect of the
    // last tick still counts.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A heartbeat both ways: what either side was sent before it is handled.
    bool Flush() {
        // The target is fixed before sending, so the answer is recognised however early it is
        // handled.
        const int want = heartbeats + 1;
        module->Send(Msg::HEARTBEAT);
        return PumpUntil([&] { return heartbeats == want; });
    }

    void ExpectNoSecret() {
        for (const auto& line : logs.lines) EXPECT_EQ(line.text.find(kSecret), std::string::npos) << line.text;
    }

    LogLevel savedLevel = LogLevel::Error;
    // Declared before the world and so destroyed after it, which keeps the capture alive while the
    // world is torn down.
    testsupport::LogCapture logs;
    engine::World world;
    LocalAccountServer* server = nullptr;
    TcpClient* client = nullptr;
    test::ProbeModule* module = nullptr;
    // Destroyed before the world, which owns the client whose event these subscriptions belong to.
    std::vector<engine::Subscription> subs;
    int connects = 0;
    int heartbeats = 0;
};

TEST_F(CredentialLogTest, TextsReachingTheServerLeaveNoSecretInAnyLine) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto& conn = *client->conn;
        // The same text takes three routes: under an unregistered id, as a raw argument document
        // that may not parse, and wrapped by BuildArgText so that it arrives as a proper string
        // argument.
        conn.SendStr(LocalAccountServer::UNKNOWN_MSG, c.text);
        conn.SendStr(Msg::TEST, c.text);
        conn.SendStr(Msg::TEST, BaseConn::BuildArgText(c.text));
        ASSERT_TRUE(Flush());
    }
    for (const std::string& command : FailingCommands()) {
        SCOPED_TRACE(command);
        module->Send(Msg::TEST, command);
        ASSERT_TRUE(Flush());
    }
    // Each unknown message must have been counted by the server. Together with the live connection
    // below, this shows that the texts arrived and that none of them ended the link.
    EXPECT_EQ(server->Count(LocalAccountServer::UNKNOWN_MSG), static_cast<int>(Cases().size()));
    EXPECT_EQ(client->conn->IsWorking(), true);
    EXPECT_TRUE(logs.lines.size() > Cases().size());  // the paths did log
    ExpectNoSecret();
}

TEST_F(CredentialLogTest, TextsReachingTheClientLeaveNoSecretInAnyLine) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        server->Push(Msg::PUSH, c.text);
        server->Push(Msg::NOTICE, c.text);
        server->Push(LocalAccountServer::UNKNOWN_MSG, c.text);
        // The scripted reply is broken too, so the path that completes a waiting request is
        // covered along with the pushes.
        server->SetReply(Msg::ANTIADI_VERIFY, c.text);
        test::AwaitedReply reply;
        test::AwaitInto(module->SendAndWaitMsgCallBack(Msg::ANTIADI_VERIFY, JsonValue{{"id_card", "x"}}), reply);
        // Either a document or an error ends the wait, as some texts may still parse. Only the
        // absence of the secret matters here.
        ASSERT_TRUE(PumpUntil([&] { return reply.doc.has_value() || !reply.error.empty(); }));
        // The error is handed to the caller, who may log or show it, so it is held to the same
        // rule as the log lines.
        EXPECT_EQ(reply.error.find(kSecret), std::string::npos) << reply.error;
        ASSERT_TRUE(Flush());
    }
    EXPECT_TRUE(client->conn->IsWorking());
    EXPECT_TRUE(logs.lines.size() > Cases().size());
    ExpectNoSecret();
}

}  // namespace
}  // namespace game
