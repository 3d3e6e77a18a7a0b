/*
 * Runs a TcpClient in a ticking World against a listener on the loopback address and checks how it
 * connects, sends, drops and closes. MakeClient sets the address, hooks up the callbacks and adds
 * the Actor last; the callbacks just count events or record message ids in the fixture. PumpUntil
 * then moves both ends forward on the test's own thread until a condition holds, and the tests
 * compare the records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TCPConn.h"
#include "wire/net/TcpClient.h"
#include "wire/net/TEncryption.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackListener.h"

namespace game {
namespace {

using test::Bytes;

// 70000 fits an int32_t but lies above 65535, so it cannot be put into sixteen bits; the overflow
// test depends on that.
enum class Big : int32_t { Value = 70000 };

// The client network object as its template builds it: the client under the
// actor, which runs the three initialisation passes when it wakes.
class TcpClientTest : public ::testing::Test {
protected:
    void SetUp() override { TEncryption::SetKey(test::kTestKey); }
    void TearDown() override { TEncryption::ClearKey(); }

    // Fields and callbacks have to be in place before the Actor is added, because waking it runs
    // the passes and the last one connects when autoConnect is set.
    TcpClient& MakeClient(bool autoConnect) {
        root = world.CreateEntity("ClientNetwork");
        client = root->AddComponent<TcpClient>();
        client->ip = "127.0.0.1";
        client->port = server.port();
        client->autoConnect = autoConnect;
        client->msgHandler = [this](BaseConn&, std::span<const uint8_t> body) {
            if (auto msg = ReadBody(body)) ids.push_back(msg->id);
        };
        subs.push_back(client->onConnect.Subscribe([this] { ++connects; }));
        subs.push_back(client->onDisconnect.Subscribe([this] { ++disconnects; }));
        subs.push_back(client->onSendMsg.Subscribe([this](uint16_t id) { sentIds.push_back(id); }));
        root->AddComponent<Actor>();
        return *client;
    }

    // Checks the condition before each tick, so a state already reached costs no frame. The
    // default 3000 frames take at least 3 seconds of real time and stand for 50 seconds of game
    // time.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            server.Poll();
            if (done()) return true;
            world.Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    test::LogCapture logs;
    engine::World world;
    test::LoopbackListener server;
    engine::Entity* root = nullptr;
    TcpClient* client = nullptr;
    std::vector<engine::Subscription> subs;
    int connects = 0;
    int disconnects = 0;
    std::vector<uint16_t> sentIds;
    std::vector<uint16_t> ids;
};

TEST_F(TcpClientTest, ConnectsInTheLastPassAndDeliversBodiesToItsHandler) {
    MakeClient(true);
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && server.accepted(); }));
    EXPECT_TRUE(logs.Contains("TCP开始连接：127.0.0.1 " + std::to_string(server.port())));
    server.Send(test::Frame(BuildBody(Msg::PUSH, R"({"0":"hi"})")));
    ASSERT_TRUE(PumpUntil([&] { return ids.size() == 1; }));
    EXPECT_EQ(ids[0], Msg::PUSH);

    client->Send(Msg::SIGNREWARD_REQUESTTODAY_AD, true);
    // 16 is the 6 bytes of a message without arguments plus the 10 characters of {"0":true}.
    ASSERT_TRUE(PumpUntil([&] { return server.received.size() == 16; }));
    EXPECT_EQ(sentIds, std::vector<uint16_t>{Msg::SIGNREWARD_REQUESTTODAY_AD});

    server.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
}

TEST_F(TcpClientTest, WithoutAutoConnectNothingConnectsUntilAsked) {
    MakeClient(false);
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(PumpUntil([&] { return server.accepted(); }, 1));
    EXPECT_EQ(connects + disconnects, 0);
    client->Connect();
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && server.accepted(); }));
}

TEST_F(TcpClientTest, SendWhileDisconnectedIsSeenThenDropped) {
    MakeClient(false);
    client->Send(Msg::HEARTBEAT);
    client->Send(Msg::FRIENDS_REMOVE, 42);
    // Both ids are announced although no socket is connected; the drop shows only in the log, once
    // for each call.
    EXPECT_EQ(sentIds, (std::vector<uint16_t>{Msg::HEARTBEAT, Msg::FRIENDS_REMOVE}));
    EXPECT_EQ(logs.Count("Socket尚未连接"), 2);
}

TEST_F(TcpClientTest, ArgumentThatCannotBeWrittenIsNotAnnouncedAsSent) {
    MakeClient(false);
    // The exception leaves Send before the id is announced, so a subscriber to onSendMsg sees
    // nothing.
    EXPECT_THROW(client->Send(Msg::TEST, Big::Value), std::overflow_error);
    EXPECT_TRUE(sentIds.empty());
}

TEST_F(TcpClientTest, NewAddressTakesEffectAtTheNextConnect) {
    MakeClient(true);
    ASSERT_TRUE(PumpUntil([&] { return connects == 1; }));
    test::LoopbackListener other;
    client->port = other.port();
    EXPECT_FALSE(PumpUntil(
        [&] {
            // PumpUntil polls the fixture's own listener alone, so the second one is polled inside
            // the condition.
            other.Poll();
            return other.accepted();
        },
        20));
    client->Disconnect();
    client->Connect();
    ASSERT_TRUE(PumpUntil([&] {
        other.Poll();
        return connects == 2 && other.accepted();
    }));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(TcpClientTest, DestroyingTheClientWhileConnectedClosesTheSocketSilently) {
    MakeClient(true);
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && server.accepted(); }));
    // The client goes with its entity, so root and client must not be used after this.
    world.DestroyImmediate(root);
    ASSERT_TRUE(PumpUntil([&] { return server.peerClosed(); }));
    EXPECT_EQ(disconnects, 0);
}

TEST_F(TcpClientTest, TemplatesSetTheGateAddressByFieldName) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find("TcpClient");
    ASSERT_NE(type, nullptr);
    engine::Entity* e = world.CreateEntity("FromTemplate");
    auto* c = e->AddComponent<TcpClient>();
    // No Actor is added, so the passes do not run and the address is stored without being used.
    engine::ComponentRegistry::FromJsonOverwrite(*c, {{"ip", "gate.example"}, {"port", 4100}, {"autoConnect", false}});
    EXPECT_EQ(c->ip, "gate.example");
    EXPECT_EQ(c->port, 4100);
    EXPECT_FALSE(c->autoConnect);
}

}  // namespace
}  // namespace game
