// A host (server with its own client) and a remote client over loopback: a
// skill command of the client's tank goes to the server, which checks it and
// broadcasts it, and both peers run it in the same physics step; a command
// of the host's own tank runs on the host once. Skill commands hold over a
// link that loses every unreliable datagram, and the server bounds how far
// ahead a client may stamp one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "combat/bodies/NetServerModule.h"
#include "support/BattlePeers.h"
#include "LifeTestSupport.h"
#include "SkillTestSupport.h"
#include "framework/core/Config.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/transport/Transport.h"

namespace game {
namespace {

using testing::BattlePeer;
using testing::kLifeAsset;
using testing::MakeLifeObject;
using testing::PumpUntil;
using testing::TwoSkillTestTank;
using Runs = std::vector<std::string>;

class SkillTwoPeer : public ::testing::Test {
protected:
    void SetUp() override {
        netcode::NetworkConnection* toClient = testing::JoinHostAndClient(
            host, client,
            [&] {
                NetServerModule::RegisterHandlers(host.server());
                testing::MakeFrameClock(&host.server());
            },
            [&] {
                client.client().RegisterSpawnHandler(testing::kClockAsset, [](const netcode::SpawnInfo&) {
                    return &testing::MakeFrameClock(nullptr)->entity();
                });
                client.client().RegisterSpawnHandler(kLifeAsset, [](const netcode::SpawnInfo&) {
                    return &MakeLifeObject<TwoSkillTestTank>()->entity();
                });
            },
            0, ClientLink());
        ASSERT_NE(toClient, nullptr);

        engine::WorldScope scope(*host.world);
        clients = MakeLifeObject<TwoSkillTestTank>(1, {}, "ClientTank");
        ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, clients->entity()));
        hosts = MakeLifeObject<TwoSkillTestTank>(2, {5, 0, 0}, "HostTank");
        ASSERT_TRUE(host.server().AddPlayerForConnection(*host.server().localConnection(), hosts->entity()));
        ASSERT_TRUE(Traffic([&] { return CopyOf(clients) && CopyOf(hosts); }));
        // Both clocks count from the state the client joined with.
        ASSERT_EQ(FrameOf(host), FrameOf(client));
    }

    virtual netcode::TransportSettings ClientLink() const { return {}; }

    // Network traffic only: no physics step runs, so no clock moves.
    bool Traffic(const std::function<bool()>& done) { return PumpUntil(peers, done, 0); }
    // Lets whatever is on its way arrive.
    void Settle() {
        PumpUntil(
            peers, [] { return false; }, 0, nullptr, 200);
    }
    // One physics step on each peer.
    void Step() {
        for (BattlePeer* p : peers) p->world->Tick(0.02);
    }
    int32_t FrameOf(BattlePeer& peer) {
        engine::WorldScope scope(*peer.world);
        return NetFrame::CurrentFrame();
    }
    TwoSkillTestTank* CopyOf(const TwoSkillTestTank* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<TwoSkillTestTank>() : nullptr;
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    TwoSkillTestTank* clients = nullptr;  // on the host
    TwoSkillTestTank* hosts = nullptr;
};

TEST_F(SkillTwoPeer, AClientsSkillReachesTheServerAndRunsOnBothPeersInTheSameStep) {
    TwoSkillTestTank* own = CopyOf(clients);
    const int32_t f = FrameOf(client);
    {
        engine::WorldScope scope(*client.world);
        own->ActivateSecondSkill(engine::Vector2(100, 100));
    }
    ASSERT_TRUE(Traffic([&] { return clients->waitToExcuteSecondSkillCmd && own->waitToExcuteSecondSkillCmd; }));
    EXPECT_EQ(clients->waitSecondSkillFrame, f);
    EXPECT_EQ(own->waitSecondSkillFrame, f) << "the broadcast keeps the client's stamp";
    EXPECT_FALSE(clients->secondSkillCD.FinishedCD()) << "accepted: the server's cooldown runs";
    EXPECT_FALSE(own->secondSkillCD.FinishedCD()) << "the broadcast restarts the client's cooldown";

    Step();
    const Runs ran{"2@" + std::to_string(f + 1)};
    EXPECT_EQ(clients->runs, ran);
    EXPECT_EQ(own->runs, ran);

    // A second try while the server's cooldown runs goes nowhere.
    {
        engine::WorldScope scope(*client.world);
        own->secondSkillCD.FinishCDImmediately();
        own->ActivateSecondSkill(engine::Vector2(100, 100));
    }
    Settle();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(clients->runs, ran);
    EXPECT_EQ(own->runs, ran);
}

TEST_F(SkillTwoPeer, TwoQuickSwipesOnAClientRunTheFirstAndDropTheSecond) {
    TwoSkillTestTank* own = CopyOf(clients);
    const int32_t f = FrameOf(client);
    {
        engine::WorldScope scope(*client.world);
        own->ActivateFirstSkill(engine::Vector2(100, 100));
        EXPECT_TRUE(own->firstSkillCD.FinishedCD()) << "the client's cooldown waits for the broadcast";
        own->ActivateFirstSkill(engine::Vector2(120, 100));
    }
    Settle();
    for (int i = 0; i < 5; ++i) Step();
    const Runs ran{"1@" + std::to_string(f + 1)};
    EXPECT_EQ(clients->runs, ran);
    EXPECT_EQ(own->runs, ran);
}

TEST_F(SkillTwoPeer, TheHostsOwnSkillRunsOnceOnTheHost) {
    const int32_t f = FrameOf(host);
    {
        engine::WorldScope scope(*host.world);
        hosts->ActivateFirstSkill(engine::Vector2(100, 100));
    }
    TwoSkillTestTank* remote = CopyOf(hosts);
    ASSERT_TRUE(Traffic([&] { return hosts->waitToExcuteFirstSkillCmd && remote->waitToExcuteFirstSkillCmd; }));
    Settle();  // the broadcast comes back to the host's own client too
    for (int i = 0; i < 3; ++i) Step();
    const Runs ran{"1@" + std::to_string(f + 1)};
    EXPECT_EQ(hosts->runs, ran);
    EXPECT_EQ(remote->runs, ran);

    // However late the broadcast comes back to the host's own client, it
    // neither runs the skill again nor restarts the cooldown.
    {
        engine::WorldScope scope(*host.world);
        hosts->firstSkillCD.FinishCDImmediately();
        hosts->UserCode_RpcCreateFirstSkillCmd(testing::SkillBytes(), f);
    }
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(hosts->runs, ran);
    EXPECT_TRUE(hosts->firstSkillCD.FinishedCD());
}

TEST_F(SkillTwoPeer, TheServerRunsAStampTooFarAheadAtItsBoundAndAPastStampAtOnce) {
    TwoSkillTestTank* own = CopyOf(clients);
    int32_t lead = 0;
    {
        engine::WorldScope scope(*host.world);
        lead = Config::TurretFrameDelay() + SingleSkillTankBody::kMaxCommandLead;
    }
    struct Case {
        const char* name;
        int64_t ahead;      // the stamp, from the current frame
        int64_t runsAfter;  // steps until both peers run it
    };
    const Case cases[] = {
        {"a stamp within the bound", 3, 4},
        {"exactly at the bound", lead, lead + 1},
        {"far in the future", 100000, lead + 1},
        {"the largest frame", std::numeric_limits<int32_t>::max(), lead + 1},
        {"in the past", -1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clients->runs.clear();
        own->runs.clear();
        clients->firstSkillCD.FinishCDImmediately();
        // Counted on the server's clock: the client's may have moved a frame
        // ahead over the long waits, as clients' clocks do.
        const int32_t now = FrameOf(host);
        const auto stamp = static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(c.ahead));
        {
            engine::WorldScope scope(*client.world);
            own->CmdCreateFirstSkillCmd(testing::SkillBytes(), stamp);
        }
        ASSERT_TRUE(Traffic([&] { return own->waitToExcuteFirstSkillCmd; }));
        for (int64_t i = 0; i < c.runsAfter - 1; ++i) Step();
        EXPECT_TRUE(clients->runs.empty()) << "not before its frame";
        Step();
        Step();  // the client's last step, should its clock lag
        EXPECT_EQ(clients->runs, Runs{"1@" + std::to_string(now + c.runsAfter)});
        EXPECT_EQ(own->runs.size(), 1u) << "once on the client too";
    }
}

// Every skill message a server accepts reaches a client that receives and
// sends nothing on the unreliable channel, and runs there as on the server.
class SkillOverALossyLink : public SkillTwoPeer {
protected:
    netcode::TransportSettings ClientLink() const override {
        netcode::TransportSettings link;
        link.droppedChannel = netcode::Channels::Unreliable;
        return link;
    }
};

TEST_F(SkillOverALossyLink, EveryAcceptedSkillRunsOnBothPeers) {
    struct Case {
        const char* name;
        bool clientsTank;
        int skill;
    };
    const Case cases[] = {
        {"the client's first skill", true, 1},
        {"the client's second skill", true, 2},
        {"the host's first skill", false, 1},
        {"the host's second skill", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSkillTestTank* server = c.clientsTank ? clients : hosts;
        TwoSkillTestTank* remote = CopyOf(server);
        TwoSkillTestTank* holder = c.clientsTank ? remote : server;
        server->runs.clear();
        remote->runs.clear();
        const int32_t f = FrameOf(c.clientsTank ? client : host);
        {
            engine::WorldScope scope(c.clientsTank ? *client.world : *host.world);
            if (c.skill == 1) holder->ActivateFirstSkill(engine::Vector2(100, 100));
            else holder->ActivateSecondSkill(engine::Vector2(100, 100));
        }
        Settle();
        for (int i = 0; i < 3; ++i) Step();
        const Runs ran{std::to_string(c.skill) + "@" + std::to_string(f + 1)};
        EXPECT_EQ(server->runs, ran);
        EXPECT_EQ(remote->runs, ran);
        SimpleTimeCD& serverCD = c.skill == 1 ? server->firstSkillCD : server->secondSkillCD;
        SimpleTimeCD& remoteCD = c.skill == 1 ? remote->firstSkillCD : remote->secondSkillCD;
        EXPECT_FALSE(serverCD.FinishedCD());
        EXPECT_FALSE(remoteCD.FinishedCD()) << "the broadcast restarted the client's cooldown too";
    }
}

}  // namespace
}  // namespace game
