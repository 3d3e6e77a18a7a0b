// Roles over real loopback UDP: a host with its own client and two remote
// clients, each a world of its own, stepped on the manual clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "NetTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/messages/NetworkMessages.h"

using namespace nettest;
namespace Channels = netcode::Channels;
using netcode::NetworkConnection;

namespace {

// The probe of these tests: a chat that arrives proves that its connection still carries messages.
// kMessageName is the name that log lines show for it, and Deserialize must read just what
// Serialize writes.
struct ChatMessage {
    static constexpr const char* kMessageName = "test.Chat";
    std::string text;
    void Serialize(netcode::NetworkWriter& w) const { w.WriteString(text); }
    void Deserialize(netcode::NetworkReader& r) { text = r.ReadString(); }
};

// With port 0 the system picks the port, so tests do not fight over one. The number is known only
// after Listen, when clients read it from server().port().
netcode::ServerOptions LoopbackOptions(bool acceptRemote = true) {
    netcode::ServerOptions options;
    options.port = 0;  // a free one
    options.acceptRemoteClients = acceptRemote;
    return options;
}

// Three peers with a world each. The server ends up with three connections: the host's own
// in-process client, a as number 1 and b as number 2. toA and toB are the server's ends of the
// remote links, and hostTank is the server's copy of the tank that SpawnTank made last, so none of
// them may be used once its connection or entity is gone.
class HostWithTwoClients : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // Names the world that the calls in this block act in. It closes before the pumping,
            // which steps the worlds of all the peers.
            engine::WorldScope scope(*host.world);
            // Listening comes first, as the host's own client joins this server directly. Its
            // connection counts too, which is why a and b wait for totals of 2 and 3.
            host.server().Listen(LoopbackOptions());
            host.client().ConnectLocal();
            host.client().Ready();
        }
        // One at a time, so the server numbers them 1 and 2.
        Connect(a, 2);
        Connect(b, 3);
        a.client().Ready();
        b.client().Ready();
        // Ready has to travel to the server first. Once all connections are marked, a tank spawned
        // by a test goes out to everybody.
        ASSERT_TRUE(PumpUntil(all, [&] {
            for (auto& [id, c] : host.server().connections())
                if (!c->isReady()) return false;
            return true;
        }));
        toA = host.server().FindConnection(1);
        toB = host.server().FindConnection(2);
    }

    // Registers the tank before connecting, so no spawn message can arrive at a peer that cannot
    // build one. Both ends are waited for, since client and server may notice the new link in
    // different rounds.
    void Connect(Peer& peer, size_t expectedConnections) {
        engine::WorldScope scope(*peer.world);
        RegisterTank(peer.client());
        peer.client().Connect("127.0.0.1", host.server().port());
        ASSERT_TRUE(PumpUntil(all, [&] {
            return peer.client().isConnected() && host.server().connections().size() == expectedConnections;
        }));
    }

    // A tank spawned by the host with a known initial state.
    uint32_t SpawnTank(NetworkConnection* owner, bool asPlayer = false) {
        engine::WorldScope scope(*host.world);
        engine::Entity* e = MakeTank();
        auto* tank = e->GetComponent<TestTankBody>();
        // Set before the spawn, so these values travel as initial state and not as later changes.
        tank->teamID = 2;
        tank->nickName = "ab";
        tank->score = 5;
        tank->countDown = 30;
        tank->turretAngle = 45;
        // A player needs an owner, which is dereferenced here; a plain spawn also takes null, for
        // a tank that no client owns.
        if (asPlayer) host.server().AddPlayerForConnection(*owner, *e);
        else host.server().Spawn(*e, owner);
        hostTank = tank;
        const uint32_t netId = e->GetComponent<netcode::NetworkIdentity>()->netId();
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so compiles
        // only in void functions.
        EXPECT_TRUE(PumpUntil(all, [&] { return FindTank(a, netId) && FindTank(b, netId); }));
        return netId;
    }

    Peer host, a, b;
    std::vector<Peer*> all{&host, &a, &b};
    NetworkConnection* toA = nullptr;
    NetworkConnection* toB = nullptr;
    TestTankBody* hostTank = nullptr;
};

}  // namespace

TEST_F(HostWithTwoClients, EveryPeerSeesTheSpawnedObjectWithItsInitialState) {
    const uint32_t netId = SpawnTank(toA, true);
    ASSERT_NE(netId, 0u);
    EXPECT_EQ(host.client().FindSpawned(netId), host.server().FindSpawned(netId));  // the host's client shares it
    for (Peer* p : {&a, &b}) {
        TestTankBody* t = FindTank(*p, netId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->teamID, 2);
        EXPECT_EQ(t->nickName, "ab");
        EXPECT_EQ(t->score, 5);
        EXPECT_EQ(t->countDown, 30);  // extra data of the initial state
        EXPECT_EQ(t->turretAngle, 45.0f);
        // A count and not a flag, so a start callback that ran twice would be noticed.
        EXPECT_EQ(t->startClient, 1);
        EXPECT_EQ(t->netId(), netId);
        EXPECT_TRUE(t->isClient());
        EXPECT_FALSE(t->isServer());
    }
    // Ownership belongs to a alone: b has the same object with the same values but is neither its
    // player nor allowed to act for it.
    EXPECT_TRUE(FindTank(a, netId)->isLocalPlayer());
    EXPECT_TRUE(FindTank(a, netId)->hasAuthority());
    EXPECT_EQ(FindTank(a, netId)->startLocalPlayer, 1);
    EXPECT_EQ(a.client().localPlayer(), FindTank(a, netId)->identity());
    EXPECT_FALSE(FindTank(b, netId)->isLocalPlayer());
    EXPECT_FALSE(FindTank(b, netId)->hasAuthority());
    // Server and client share one object on the host, so both start callbacks ran on this
    // instance, once each.
    EXPECT_EQ(hostTank->startServer, 1);
    EXPECT_EQ(hostTank->startClient, 1);
    EXPECT_FALSE(hostTank->hasAuthority());  // a remote client owns it
    EXPECT_EQ(hostTank->connectionToClient(), toA);
    // The host's local connection and the two remote ones, with the local one first.
    EXPECT_EQ(hostTank->identity()->observers().size(), 3u);
    EXPECT_EQ(hostTank->identity()->observers().front(), host.server().localConnection());
}

TEST_F(HostWithTwoClients, DeltaCarriesOnlyTheDirtyVariableAndRunsItsHookOnClients) {
    const uint32_t netId = SpawnTank(nullptr);
    {
        engine::WorldScope scope(*host.world);
        hostTank->teamID = 9;  // changed without its dirty bit: must not travel
        hostTank->SetScore(7);
    }
    // The host's client gets no delta: the setter ran the hook, once despite the hook setting it again.
    EXPECT_EQ(hostTank->scoreHooks, (std::vector<std::pair<int32_t, int32_t>>{{5, 7}}));
    ASSERT_TRUE(PumpUntil(all, [&] { return FindTank(a, netId)->score == 7 && FindTank(b, netId)->score == 7; }));
    for (Peer* p : {&a, &b}) {
        TestTankBody* t = FindTank(*p, netId);
        // The mask held the score bit and nothing else, so the clients keep teamID 2 although the
        // host's copy already says 9.
        EXPECT_EQ(t->lastMaskRead, TestCamp::kScoreBit);
        EXPECT_EQ(t->teamID, 2);
        EXPECT_EQ(t->scoreHooks, (std::vector<std::pair<int32_t, int32_t>>{{5, 7}}));
    }
    // Sending clears the dirty bits; a bit left standing would send the same value again.
    EXPECT_EQ(hostTank->syncVarDirtyBits(), 0u);

    // The derived level's bit 4 is the base level's score bit too: both go, unchanged.
    {
        engine::WorldScope scope(*host.world);
        hostTank->SetTurret(90);
    }
    ASSERT_TRUE(
        PumpUntil(all, [&] { return FindTank(a, netId)->turretAngle == 90 && FindTank(b, netId)->turretAngle == 90; }));
    for (Peer* p : {&a, &b}) {
        TestTankBody* t = FindTank(*p, netId);
        EXPECT_EQ(t->lastMaskRead, TestTankBody::kTurretBit);
        EXPECT_EQ(t->score, 7);
        EXPECT_EQ(t->scoreHooks.size(), 1u);  // same score again: no hook
    }
}

TEST_F(HostWithTwoClients, CommandFromANonOwnerIsRefused) {
    const uint32_t netId = SpawnTank(toA);
    LogCapture log;
    // The owner's shot carries 3 and the other client's carries 4, so the recorded values tell
    // whose shot was run.
    FindTank(a, netId)->SendCommand(TestCamp::kCmdFire, Channels::Reliable, 3);
    FindTank(b, netId)->SendCommand(TestCamp::kCmdFire, Channels::Reliable, 4);
    FindTank(b, netId)->SendCommand(TestCamp::kCmdPing, Channels::Reliable);  // open to every client
    // Both commands from b use the reliable channel, which keeps their order. Once the ping has
    // run, the shot that b sent before it has been dealt with too.
    ASSERT_TRUE(PumpUntil(all, [&] { return hostTank->pings == 1 && !hostTank->fired.empty(); }));
    Pump(all, 10);
    EXPECT_EQ(hostTank->fired, std::vector<int32_t>{3});
    // The server numbered b as 2, so the refusal names the right sender, and it is logged once.
    EXPECT_EQ(log.Count("Command CmdFire on 'Tank' refused: connection(2)"), 1);
}

TEST_F(HostWithTwoClients, ClientCallReachesEveryClientWithTheOwnerAndTheHostsOwn) {
    const uint32_t netId = SpawnTank(toA);
    {
        engine::WorldScope scope(*host.world);
        // Goes over the unreliable channel, which loopback normally delivers. The handler's record
        // joins both arguments, 12 and x, into 12x.
        hostTank->SendRpc(TestCamp::kRpcHit, Channels::Unreliable, 12, std::string("x"));
    }
    ASSERT_TRUE(PumpUntil(all, [&] {
        return !hostTank->hits.empty() && !FindTank(a, netId)->hits.empty() && !FindTank(b, netId)->hits.empty();
    }));
    // Further rounds give a second delivery time to show. The host matters most here, since it is
    // server and client at once and must still run the call a single time.
    Pump(all, 5);
    const std::vector<std::string> once{"12x"};
    EXPECT_EQ(hostTank->hits, once);
    EXPECT_EQ(FindTank(a, netId)->hits, once);
    EXPECT_EQ(FindTank(b, netId)->hits, once);
}

TEST_F(HostWithTwoClients, TargetCallReachesOneConnection) {
    const uint32_t netId = SpawnTank(toA);
    {
        engine::WorldScope scope(*host.world);
        hostTank->SendTargetRpc(toB, TestCamp::kTargetNotice, Channels::Reliable, std::string("to b"));
        // A null connection stands for the object's owner, which is a for this tank.
        hostTank->SendTargetRpc(nullptr, TestCamp::kTargetNotice, Channels::Reliable, std::string("to owner"));
    }
    ASSERT_TRUE(
        PumpUntil(all, [&] { return !FindTank(a, netId)->notices.empty() && !FindTank(b, netId)->notices.empty(); }));
    Pump(all, 5);
    EXPECT_EQ(FindTank(b, netId)->notices, std::vector<std::string>{"to b"});
    EXPECT_EQ(FindTank(a, netId)->notices, std::vector<std::string>{"to owner"});
    // The host's client shares the tank but was not addressed, so the call must not run on this
    // copy either.
    EXPECT_TRUE(hostTank->notices.empty());
}

TEST_F(HostWithTwoClients, CallsArrivingAtTheWrongRoleAreNotRun) {
    const uint32_t netId = SpawnTank(toA);
    LogCapture log;
    // A client sending client calls to the server, and the server a command to a client.
    netcode::RpcMessage rpc;
    // The net id and call id are real ones, so the direction of the message is all that can stop
    // it.
    rpc.netId = netId;
    rpc.callId = TestCamp::kRpcHit;
    netcode::TargetRpcMessage target;
    target.netId = netId;
    target.callId = TestCamp::kTargetNotice;
    a.client().Send(rpc);
    a.client().Send(target);
    netcode::CommandMessage command;
    command.netId = netId;
    command.callId = TestCamp::kCmdPing;
    toB->Send(command);
    // A refused call changes nothing that could be waited for, so the log lines serve as the sign
    // that all three messages were handled. The empty lists below then mean not run, rather than
    // not yet arrived.
    ASSERT_TRUE(PumpUntil(all, [&] {
        return log.Contains("RPC RpcHit called on server.") &&
               log.Contains("TargetRPC TargetNotice called on server.") &&
               log.Contains("Command CmdPing called on client.");
    }));
    EXPECT_TRUE(hostTank->hits.empty());
    EXPECT_TRUE(hostTank->notices.empty());
    EXPECT_EQ(FindTank(b, netId)->pings, 0);
}

TEST_F(HostWithTwoClients, MalformedPacketsAreDroppedAloneAndThePeerStaysConnected) {
    std::vector<std::string> chats;
    host.server().RegisterHandler<ChatMessage>(
        [&](NetworkConnection&, const ChatMessage& m) { chats.push_back(m.text); });
    const uint16_t chat = netcode::MessageId<ChatMessage>();
    // Packets start with the 16-bit message id, low byte first. With the real id in front, the
    // handmade packets get as far as the chat's own fields before they fail.
    const uint8_t lo = static_cast<uint8_t>(chat), hi = static_cast<uint8_t>(chat >> 8);
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
        const char* logged;
    };
    // The truncated string has prefix 5, so four bytes are due and one follows. The packet with
    // bytes after the record is a valid chat "a" (prefix 2, one byte) with 0x62 left over.
    const Case cases[] = {
        {"no message id", {0x01}, "has no message id"},
        {"unknown message id", {0x34, 0x12, 0x00}, "unknown message id"},
        {"truncated string", {lo, hi, 0x05, 0x00, 0x61}, "test.Chat from connection(1) 127.0.0.1"},
        {"string prefix past the limit", {lo, hi, 0xFF, 0xFF}, "string prefix 65535 above the limit"},
        {"bytes after the record", {lo, hi, 0x02, 0x00, 0x61, 0x62}, "unread bytes"},
        {"truncated command",
         {static_cast<uint8_t>(netcode::MessageId<netcode::CommandMessage>()),
          static_cast<uint8_t>(netcode::MessageId<netcode::CommandMessage>() >> 8), 0x01, 0x00},
         "netcode.Command from connection(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier packet cannot satisfy the
        // wait.
        LogCapture log;
        // Sent on the connection itself and not through the typed Send, so the bytes leave just as
        // they are listed.
        a.client().connection()->Send(c.packet);
        ASSERT_TRUE(PumpUntil(all, [&] { return log.Contains(c.logged); }));
    }
    LogCapture log;
    // Stopped on the sending side: 70 * 1024 = 71680 bytes is over 65536, so Send returns false
    // and logs the reason.
    EXPECT_FALSE(a.client().connection()->Send(std::vector<uint8_t>(70 * 1024, 0)));  // past the 64 KiB limit
    EXPECT_TRUE(log.Contains("exceeds the limit of 65536"));

    a.client().Send(ChatMessage{"still here"});
    ASSERT_TRUE(PumpUntil(all, [&] { return !chats.empty(); }));
    // The one entry also proves that none of the malformed chats above reached the handler.
    EXPECT_EQ(chats, std::vector<std::string>{"still here"});
    EXPECT_TRUE(a.client().isConnected());
    EXPECT_EQ(host.server().connections().size(), 3u);
}

// A stranger's UDP socket aimed at the host's port: no handshake, no secret.
class StrangerSocket {
public:
    // Needs neither bind nor connect: sendto names the target each time, and the system picks a
    // source port. Port and address are stored in network byte order.
    explicit StrangerSocket(uint16_t port) : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~StrangerSocket() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    StrangerSocket(const StrangerSocket&) = delete;
    StrangerSocket& operator=(const StrangerSocket&) = delete;
    // An empty vector is allowed and sends a datagram with no payload, which UDP can carry.
    void Send(const std::vector<uint8_t>& bytes) {
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }

private:
    int fd_;
    sockaddr_in to_{};
};

TEST_F(HostWithTwoClients, JunkDatagramsFromAStrangerNeitherHoldBackNorDropTheSeatedPeers) {
    std::vector<std::string> chats;
    host.server().RegisterHandler<ChatMessage>(
        [&](NetworkConnection&, const ChatMessage& m) { chats.push_back(m.text); });
    StrangerSocket stranger(host.server().port());
    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        int count;
    };
    std::vector<uint8_t> noise(64);
    // A fixed pattern modulo 256, starting 11, 48, 85, so each run sends the same noise.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    const Case cases[] = {
        {"empty datagrams", {}, 200},
        {"random bytes", noise, 100},
        {"a spoofed peer id", {0x00, 0x01, 0x12, 0x34, 0x07, 0x01, 0x00, 0x01}, 100},
        {"large datagrams", std::vector<uint8_t>(8 * 1024, 0xAB), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the two chats counted below were sent behind this case's junk.
        chats.clear();
        // The kernel holds a few hundred datagrams at most; this many sit
        // in front of the peers' traffic at once.
        for (int i = 0; i < c.count; ++i) stranger.Send(c.datagram);
        a.client().Send(ChatMessage{"from a"});
        b.client().Send(ChatMessage{"from b"});
        // One poll of the host takes in all of the junk: far fewer rounds
        // than there are junk datagrams.
        EXPECT_TRUE(PumpUntil(
            all, [&] { return chats.size() == 2; }, 30));
        EXPECT_TRUE(a.client().isConnected());
        EXPECT_TRUE(b.client().isConnected());
        EXPECT_EQ(host.server().connections().size(), 3u);
    }
}

TEST_F(HostWithTwoClients, BadCommandsFromOnePeerCostAFewLogLinesAndHoldUpNoOne) {
    std::vector<std::string> chats;
    host.server().RegisterHandler<ChatMessage>(
        [&](NetworkConnection&, const ChatMessage& m) { chats.push_back(m.text); });
    // Owned by b while a sends the commands, which is what makes the third case a command on
    // another peer's object.
    const uint32_t tank = SpawnTank(toB);
    struct Case {
        const char* name;
        netcode::CommandMessage command;
    };
    // The three commands fail at different points: a known object with an unknown call, an object
    // that does not exist, and a valid object and call from a client that does not own it.
    netcode::CommandMessage unknownCall;
    unknownCall.netId = tank;
    unknownCall.callId = 0xDEADBEEF;
    netcode::CommandMessage unknownObject;
    unknownObject.netId = 99999;
    unknownObject.callId = TestTankBody::kCmdFire;
    netcode::CommandMessage notOwned;
    notOwned.netId = tank;
    notOwned.callId = TestTankBody::kCmdFire;
    const Case cases[] = {
        {"an unknown command", unknownCall},
        {"a command for an unknown object", unknownObject},
        {"a command on another peer's object", notOwned},
    };
    // Spans all the cases, while the inner capture starts over in each. The peer's first lines may
    // be used up in the first case, so those texts are looked for across the whole run.
    LogCapture whole;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chats.clear();
        LogCapture log;
        // Far more than the lines allowed, and all three cases together
        // still below the rate at which the peer would be dropped.
        for (int i = 0; i < netcode::PacketErrorLog::DROP_AFTER_ERRORS_PER_SECOND / 3; ++i) a.client().Send(c.command);
        // Sent while the bad commands from a are still coming in, so its arrival shows that b is
        // not held up by them.
        b.client().Send(ChatMessage{"from b"});
        ASSERT_TRUE(PumpUntil(all, [&] { return !chats.empty(); }));
        Pump(all, 30);
        // The peer's first lines, the note that the rest is counted, and a
        // count a second: not a line a command.
        EXPECT_LE(log.lines.size(), static_cast<size_t>(netcode::PacketErrorLog::FIRST_LINES_PER_PEER) + 3);
        EXPECT_TRUE(b.client().isConnected());
        EXPECT_TRUE(a.client().isConnected()) << "below the drop rate the sender stays";
    }
    EXPECT_TRUE(whole.Contains("unknown command #")) << "the first ones are written as they come";
    EXPECT_TRUE(whole.Contains("are counted once a second"));
}

TEST_F(HostWithTwoClients, APeerThatKeepsSendingBadCommandsIsDroppedAndTheOthersStay) {
    std::vector<std::string> chats;
    host.server().RegisterHandler<ChatMessage>(
        [&](NetworkConnection&, const ChatMessage& m) { chats.push_back(m.text); });
    netcode::CommandMessage junk;
    junk.netId = 99999;
    junk.callId = 0xDEADBEEF;
    LogCapture log;
    // Three times the number of errors in a second that gets a peer dropped. No object has this
    // net id, so each command counts as an error.
    for (int i = 0; i < 3 * netcode::PacketErrorLog::DROP_AFTER_ERRORS_PER_SECOND; ++i) a.client().Send(junk);
    ASSERT_TRUE(PumpUntil(all, [&] { return !a.client().isConnected(); })) << "the flooder is dropped";
    EXPECT_TRUE(log.Contains("dropped packets in a second"));
    // SetUp connected a first, so it was number 1, and the server must have forgotten that
    // connection.
    EXPECT_EQ(host.server().FindConnection(1), nullptr);
    b.client().Send(ChatMessage{"from b"});
    EXPECT_TRUE(PumpUntil(all, [&] { return chats.size() == 1; }));
    EXPECT_TRUE(b.client().isConnected());
}

TEST_F(HostWithTwoClients, ReplacingThePlayerMovesLocalPlayerToTheNewObject) {
    const uint32_t first = SpawnTank(toA, true);
    engine::Entity* second = nullptr;
    {
        engine::WorldScope scope(*host.world);
        second = MakeTank();
        // There is no separate Spawn: this call also spawns the new tank, whose net id is read
        // right after the block.
        host.server().ReplacePlayerForConnection(*toA, *second);
    }
    const uint32_t secondId = second->GetComponent<netcode::NetworkIdentity>()->netId();
    ASSERT_TRUE(PumpUntil(all, [&] { return FindTank(a, secondId) && FindTank(a, secondId)->isLocalPlayer(); }));
    EXPECT_FALSE(FindTank(a, first)->isLocalPlayer());
    // Replacing moves the player role only. The old tank stays spawned and owned by a until the
    // server destroys it.
    EXPECT_TRUE(FindTank(a, first)->hasAuthority());  // still owned
    EXPECT_EQ(toA->identity(), second->GetComponent<netcode::NetworkIdentity>());

    {
        engine::WorldScope scope(*host.world);
        // hostTank still points at the first tank, since the second was made without SpawnTank. It
        // must not be used after this call.
        host.server().Destroy(hostTank->entity());
    }
    ASSERT_TRUE(PumpUntil(all, [&] { return !a.client().FindSpawned(first) && !b.client().FindSpawned(first); }));
    EXPECT_EQ(host.server().FindSpawned(first), nullptr);
    // The host's client shares the server's objects, so it has to let go of the destroyed one as
    // well.
    EXPECT_EQ(host.client().FindSpawned(first), nullptr);
}

TEST_F(HostWithTwoClients, RoundTripEstimateComesFromTheLink) {
    // A round trip over loopback takes far less than 0.1 s, so the estimate has to come down to
    // the link's real time.
    ASSERT_TRUE(PumpUntil(all, [&] { return a.client().rtt() < 0.1f; }));
    EXPECT_GE(a.client().rtt(), 0.0f);
    EXPECT_EQ(host.client().rtt(), 0.0f);  // in-process
}

TEST(NetworkServer, VanishedClientIsReportedLostAfterTheTimeout) {
    Peer server, client;
    netcode::ServerOptions options = LoopbackOptions();
    // Short times for a short test: a ping every 50 ms and a timeout of 300 ms. The client gets
    // the same transport options.
    options.transport.timeoutMs = 300;
    options.transport.pingIntervalMs = 50;
    std::vector<uint32_t> lost;
    auto sub =
        server.server().onDisconnected.Subscribe([&](NetworkConnection& c) { lost.push_back(c.connectionId()); });
    server.server().Listen(options);
    client.client().Connect("127.0.0.1", server.server().port(), options.transport);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return server.server().connections().size() == 1; }));

    // The client is not stepped after this, so the server has nothing but the silence to notice
    // the loss by.
    client.client().AbortConnection();
    // ENet measures the silence in real time: pump with short waits, at most 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lost.empty() && std::chrono::steady_clock::now() < deadline) {
        server.world->Tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(lost, std::vector<uint32_t>{1});
    EXPECT_TRUE(server.server().connections().empty());
}

TEST(NetworkServer, ConnectionsWithoutAPlayerObjectAreCappedAndDroppedAfterTheAdmissionTime) {
    struct Case {
        const char* what;
        netcode::AdmissionLimits limits;
        bool firstGetsAPlayer;
    };
    // The limits are the admission time in seconds, the cap in total and the cap per address, and
    // a cap of 0 is off. In the first two cases one waiting connection fills the cap, so the
    // second client is refused.
    const Case cases[] = {
        {"a cap in total", {1.0, 1, 0}, false},
        {"a cap per address", {1.0, 0, 1}, false},
        {"an admitted connection waits no more", {1.0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer server, first, second;
        netcode::ServerOptions options = LoopbackOptions();
        options.admission = c.limits;
        server.server().Listen(options);
        const std::vector<Peer*> all{&server, &first, &second};
        {
            engine::WorldScope scope(*first.world);
            RegisterTank(first.client());
        }
        first.client().Connect("127.0.0.1", server.server().port());
        // The first client is in before the second one tries, which fixes their numbers as 1 and
        // 2.
        ASSERT_TRUE(PumpUntil(all, [&] { return server.server().connections().size() == 1; }));
        if (c.firstGetsAPlayer) {
            engine::WorldScope scope(*server.world);
            // With a player object the connection no longer counts as waiting, which frees the
            // single place for the second client.
            ASSERT_TRUE(server.server().AddPlayerForConnection(*server.server().FindConnection(1), *MakeTank()));
        }
        bool secondLost = false;
        auto lostSub = second.client().onDisconnected.Subscribe([&](NetworkConnection&) { secondLost = true; });
        second.client().Connect("127.0.0.1", server.server().port());
        Pump(all, 30);
        // The second waits beside an admitted first; it is refused beside a waiting one.
        EXPECT_EQ(secondLost, !c.firstGetsAPlayer);
        EXPECT_EQ(server.server().connections().size(), c.firstGetsAPlayer ? 2u : 1u);
        Pump(all, 60);  // past the admission time
        EXPECT_EQ(server.server().FindConnection(1) != nullptr, c.firstGetsAPlayer);
        // Null on two paths: beside a waiting first client the second never got in, and beside an
        // admitted one it got in but ran out of time.
        EXPECT_EQ(server.server().FindConnection(2), nullptr) << "no player object: dropped";
        // The server has dropped the connection already; these rounds let the news reach the
        // client before it is asked.
        Pump(all, 10);
        EXPECT_EQ(first.client().isConnected(), c.firstGetsAPlayer);
        server.server().Shutdown();
    }
}

TEST(NetworkServer, StandAloneServerAcceptsNoRemoteClient) {
    Peer server, client;
    LogCapture log;
    int connects = 0;
    auto sub = server.server().onConnected.Subscribe([&](NetworkConnection&) { ++connects; });
    server.server().Listen(LoopbackOptions(false));
    bool lost = false;
    auto lostSub = client.client().onDisconnected.Subscribe([&](NetworkConnection&) { lost = true; });
    client.client().Connect("127.0.0.1", server.server().port());
    // The refusal reaches the client as a lost connection, while the server raises no onConnected
    // and keeps no entry.
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return lost; }));
    EXPECT_EQ(connects, 0);
    EXPECT_TRUE(server.server().connections().empty());
    EXPECT_TRUE(log.Contains("refused: this server accepts no remote client"));
}

TEST(NetworkServer, PortInUseIsReportedToTheCaller) {
    Peer first, second;
    first.server().Listen(LoopbackOptions());
    netcode::ServerOptions same = LoopbackOptions();
    // The first server's port was picked by the system and is held by it, so the second is sure to
    // ask for a taken one.
    same.port = first.server().port();
    EXPECT_THROW(second.server().Listen(same), netcode::StartError);
    // A failed start leaves the server inactive, not half started.
    EXPECT_FALSE(second.server().active());
}

TEST(NetworkServer, AGivenListeningAddressIsUsedAndOnlyANumericOneIsTaken) {
    struct Case {
        const char* address;
        bool listens;
    };
    // Host names are not looked up, a number above 255 makes the address invalid, and a port does
    // not belong in it, as options.port carries that.
    const Case cases[] = {
        {"127.0.0.1", true}, {"0.0.0.0", true}, {"localhost", false}, {"300.1.1.1", false}, {"127.0.0.1:80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Peer server, client;
        netcode::ServerOptions options = LoopbackOptions();
        options.bindAddress = c.address;
        if (!c.listens) {
            EXPECT_THROW(server.server().Listen(options), netcode::StartError);
            EXPECT_FALSE(server.server().active());
            continue;
        }
        server.server().Listen(options);
        int connects = 0;
        auto sub = server.server().onConnected.Subscribe([&](NetworkConnection&) { ++connects; });
        client.client().Connect("127.0.0.1", server.server().port());
        EXPECT_TRUE(PumpUntil({&server, &client}, [&] { return connects == 1; }));
        server.server().Shutdown();
    }
}

TEST(NetworkServer, ServerOnlyOperationsWarnWithoutAnActiveServer) {
    Peer peer;
    engine::WorldScope scope(*peer.world);
    LogCapture log;
    engine::Entity* tank = MakeTank();
    // Without an active server the call logs a warning and returns false; it does not throw, and
    // the tank can still be spawned below.
    EXPECT_FALSE(peer.server().Spawn(*tank));
    // The caller passes its own signature as text, which appears unchanged in the warning, and the
    // false result tells it to stop.
    EXPECT_FALSE(netcode::CheckServerActive("void BaseLifeObject::AddHealth(int)"));
    EXPECT_TRUE(log.Contains(
        "[Server] function 'bool NetworkServer::Spawn(Entity, NetworkConnection)' called when server was not active"));
    EXPECT_TRUE(
        log.Contains("[Server] function 'void BaseLifeObject::AddHealth(int)' called when server was not active"));
    // A setter on a server without its own client runs no hook: clients run it from the delta.
    peer.server().Listen(LoopbackOptions(false));
    ASSERT_TRUE(peer.server().Spawn(*tank));
    auto* body = tank->GetComponent<TestTankBody>();
    body->SetScore(3);
    EXPECT_TRUE(body->scoreHooks.empty());
    // Spawned without an owner, so the authority lies with the server.
    EXPECT_TRUE(body->hasAuthority());
}

TEST(NetworkClient, RegisteredTemplateMakesTheClientsCopyByAssetId) {
    // The assetId ties the two sides together: the server's spawn message names it, and the client
    // looks up its registered template by it.
    const auto prefab = engine::ParseEntityTemplate("Shell", R"({"name": "Shell", "components": [
        {"type": "NetworkIdentity", "assetId": "1ExplosionObjects/Shell"}, {"type": "TestCamp"}]})");
    ASSERT_NE(prefab, nullptr);
    Peer server, client;
    server.server().Listen(LoopbackOptions());
    client.client().RegisterPrefab(*prefab);
    EXPECT_TRUE(client.client().HasSpawner("1ExplosionObjects/Shell"));
    client.client().Connect("127.0.0.1", server.server().port());
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.client().isConnected(); }));
    client.client().Ready();
    engine::Entity* shell = nullptr;
    {
        engine::WorldScope scope(*server.world);
        shell = engine::Instantiate(*prefab, engine::Vector3(1, 2, 3), engine::Quaternion::identity);
        // The entity exists but is not spawned yet, so the name becomes part of the state that the
        // client receives first.
        shell->GetComponent<TestCamp>()->nickName = "shell";
    }
    // The check for an empty map comes first, because begin() may not be dereferenced without an
    // entry.
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] {
        return !server.server().connections().empty() && server.server().connections().begin()->second->isReady();
    }));
    {
        engine::WorldScope scope(*server.world);
        ASSERT_TRUE(server.server().Spawn(*shell));
    }
    // Read after Spawn, which is what gives the object its net id.
    const uint32_t netId = shell->GetComponent<netcode::NetworkIdentity>()->netId();
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.client().FindSpawned(netId) != nullptr; }));
    netcode::NetworkIdentity* copy = client.client().FindSpawned(netId);
    // The client built this entity from its own template, hence the name. The position and the
    // nickName below differ from the template's and came from the server.
    EXPECT_EQ(copy->entity().name(), "Shell(Clone)");
    EXPECT_EQ(copy->assetId(), "1ExplosionObjects/Shell");
    EXPECT_EQ(copy->entity().transform().position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(copy->entity().GetComponent<TestCamp>()->nickName, "shell");

    // Starts here so that only the second spawn is watched, the one whose asset id the client
    // cannot resolve.
    LogCapture log;
    {
        engine::WorldScope scope(*server.world);
        engine::Entity* unknown = MakeTank();  // the client registered no handler for it
        ASSERT_TRUE(server.server().Spawn(*unknown));
    }
    ASSERT_TRUE(PumpUntil({&server, &client},
                          [&] { return log.Contains("no spawnable template registered for asset id 'test/tank'"); }));
    // An unknown asset id costs the client that one object, not its connection.
    EXPECT_TRUE(client.client().isConnected());
}
