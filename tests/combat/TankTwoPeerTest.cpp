// A host and a remote client over the loopback network, each a world stepped one
// physics step per frame: the client drives its own tank, the server replays
// it two frames behind and rebroadcasts its records, predicts over lost
// snapshots, learns the holder's frame offset from its reports, and takes
// records only from the peer that holds the tank.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "combat/bodies/NetServerModule.h"
#include "support/BattlePeers.h"
#include "TankTestSupport.h"
#include "combat/life/BuffActions.h"
#include "netcode/transport/NetworkConnection.h"
#include "netcode/transport/Transport.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using engine::Vector3;
using testing::BattlePeer;
using testing::kStep;
using testing::kTankAsset;
using testing::kTankClockAsset;
using testing::MakeTank;
using testing::MakeTankClock;
using testing::PumpUntil;
using testing::SentRecords;
using testing::Snapshot;
using testing::TestNetTank;
using FME = FrameMovementElement;

class TankTwoPeer : public ::testing::Test {
protected:
    void SetUp() override {
        toClient = testing::JoinHostAndClient(
            host, client, [&] { NetServerModule::RegisterHandlers(host.server()); },
            [&] {
                client.client().RegisterSpawnHandler(kTankAsset,
                                                     [](const netcode::SpawnInfo&) { return &MakeTank()->entity(); });
                client.client().RegisterSpawnHandler(kTankClockAsset,
                                                     [](const netcode::SpawnInfo&) { return MakeTankClock(); });
            },
            1.0 / 60.0);
        ASSERT_NE(toClient, nullptr);
        {
            engine::WorldScope scope(*host.world);
            ASSERT_TRUE(host.server().Spawn(*MakeTankClock()));
            tank = MakeTank({0, 0, 0}, "PlayerTank");
            ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, tank->entity()));
        }
        ASSERT_TRUE(Pump([&] { return CopyOf(tank) != nullptr; }));
        copy = CopyOf(tank);
        // Long enough for the frame clocks to agree and for one frame report.
        Steps(250);
    }

    bool Pump(const std::function<bool()>& done) { return PumpUntil(peers, done, 1.0 / 60.0); }
    // One physics step on each peer, the host first; `each` runs after it.
    void Steps(int n, const std::function<void()>& before = nullptr, const std::function<void()>& after = nullptr) {
        for (int i = 0; i < n; ++i) {
            if (before) {
                engine::WorldScope scope(*client.world);
                before();
            }
            host.world->Tick(kStep);
            client.world->Tick(kStep);
            if (after) after();
        }
    }
    // Traffic only: no physics step.
    void Deliver(int rounds = 20) {
        for (int i = 0; i < rounds; ++i) {
            host.world->Tick(0);
            client.world->Tick(0);
        }
    }
    TestNetTank* CopyOf(const TestNetTank* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<TestNetTank>() : nullptr;
    }
    int32_t HostLocalFrame() {
        engine::WorldScope scope(*host.world);
        return tank->localFrame();
    }

    testsupport::LogCapture joinLog;  // from before the peers join
    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
    TestNetTank* tank = nullptr;  // on the host
    TestNetTank* copy = nullptr;  // on the client, which holds it
};

TEST_F(TankTwoPeer, TheServerReplaysTwoFramesBehindAndPredictsOverLostSnapshots) {
    SentRecords byHolder(*copy);
    SentRecords byServer(*tank);
    std::map<int32_t, Vector3> holderPose;  // by frame, as the holder sent it
    const auto poseSub = copy->onMovementSent.Subscribe([&](const FME& r, int) {
        if (r.movetype == FME::kSnapShoot) holderPose[r.frame] = Xtension::Read<SnapShootMovement>(*r.bytes).position;
    });
    int32_t dropFrom = -1000;
    int dropped = 0;
    copy->sendMovementFilter = [&](const FME& r) {
        const bool drop = r.movetype == FME::kSnapShoot && r.frame >= dropFrom && r.frame < dropFrom + 5;
        dropped += drop;
        return !drop;
    };
    const auto drive = [&] { copy->ApplyMoveTowards({0, 1}); };
    int onTime = 0, checked = 0, predicted = 0, lastPredit = 0;
    const auto watch = [&] {
        const int32_t behind = HostLocalFrame() - NetTankBody::CachedDelayCount();
        if (const auto it = holderPose.find(behind); it != holderPose.end()) {
            ++checked;
            onTime += (tank->transform().position() - it->second).magnitude() < 0.01f;
        }
        predicted += tank->preditMoveCount > lastPredit;
        lastPredit = tank->preditMoveCount;
    };

    Steps(30, drive, watch);
    EXPECT_GT(checked, 20);
    EXPECT_EQ(onTime, checked) << "each snapshot is placed when the replay frame reaches it";

    // Five snapshots lost on the way: exactly three predicted steps, then the tank waits.
    {
        engine::WorldScope scope(*client.world);
        dropFrom = copy->localFrame() + 1;
    }
    int deepest = 0;
    Steps(30, drive, [&] {
        watch();
        deepest = std::max<int>(deepest, tank->preditMoveCount);
    });
    EXPECT_EQ(dropped, 5);
    EXPECT_EQ(deepest, 3);
    EXPECT_EQ(predicted, 3);
    EXPECT_EQ(onTime, checked);

    // A push: its two physics states stay reliable on the way to every client.
    {
        engine::WorldScope scope(*client.world);
        copy->ChangeVelocity(Vector3::zero, false);
    }
    Steps(5);
    Deliver();

    // Every record the server took went on to the clients on its own channel.
    std::string fromHolder, rebroadcast;
    for (const auto& [r, channel] : byHolder.items) fromHolder += static_cast<char>(r.movetype);
    for (const auto& [r, channel] : byServer.items) {
        rebroadcast += static_cast<char>(r.movetype);
        EXPECT_EQ(channel, r.movetype == FME::kPhysic ? netcode::Channels::Reliable : netcode::Channels::Unreliable);
    }
    EXPECT_EQ(rebroadcast, fromHolder);
    EXPECT_EQ(std::count(fromHolder.begin(), fromHolder.end(), '2'), 2);
    EXPECT_EQ(fromHolder.back(), '2');

    // Once the records came again the server's tank is where the holder's is.
    EXPECT_LT((tank->transform().position() - copy->transform().position()).magnitude(), 0.1f);
    EXPECT_GT(copy->transform().position().z, 3.0f);
}

TEST_F(TankTwoPeer, TheHoldersFrameReportEvery101StepsCarriesItsOffset) {
    const int32_t before = tank->delayedFrame;
    {
        engine::WorldScope scope(*client.world);
        copy->delayedFrame = 4;  // as if the tank had changed hands
        copy->cacheSendInterval = 0;
    }
    Steps(100);
    Deliver();
    EXPECT_EQ(tank->delayedFrame, before);
    Steps(1);
    Deliver();
    EXPECT_GE(tank->delayedFrame, 3);
    EXPECT_LE(tank->delayedFrame, 5);
}

TEST_F(TankTwoPeer, OnlyTheHoldersWellFormedRecordsAreTaken) {
    testsupport::LogCapture log;
    const auto send = [&](const FME& r) {
        engine::WorldScope scope(*client.world);
        copy->CmdAddMovement(r);
    };
    const int32_t future = HostLocalFrame() + 1000;

    send(FME(future, FME::kSnapShoot, std::vector<uint8_t>(5)));
    send(FME(future, u'7', std::nullopt));
    {
        engine::WorldScope scope(*client.world);
        const uint8_t garbage[] = {0x01, 0x00};
        copy->SendCommandInternal(NetTankBody::kCmdAddMovement, garbage, netcode::Channels::Reliable);
    }
    Deliver();
    EXPECT_TRUE(tank->cacheControlList.empty());
    EXPECT_TRUE(log.Contains("的移动记录有误，已丢弃"));
    EXPECT_TRUE(log.Contains("的移动记录无法解码，已丢弃"));

    send(Snapshot(future, {0, 0, 9}));
    Deliver();
    ASSERT_EQ(tank->cacheControlList.size(), 1u) << "the holder's record is taken";

    // A client ignores the rebroadcast of a tank it holds.
    {
        engine::WorldScope scope(*host.world);
        tank->RpcAddMovement(Snapshot(future, {0, 0, 9}), netcode::Channels::Reliable);
    }
    Deliver();
    EXPECT_TRUE(copy->cacheControlList.empty());

    // Taken over by the server: the owner no longer holds it, and its records are refused.
    {
        engine::WorldScope scope(*host.world);
        tank->SetLostLocalControlFlag(true);
        EXPECT_TRUE(tank->IsHoldedObject());
    }
    Deliver();
    EXPECT_TRUE(copy->lostLocalControl);
    send(Snapshot(future + 1, {0, 0, 9}));
    Deliver();
    EXPECT_EQ(tank->cacheControlList.size(), 1u);
    EXPECT_TRUE(log.Contains("的移动记录来自非持有者，已忽略"));
    {
        engine::WorldScope scope(*host.world);
        tank->RpcAddMovement(Snapshot(future, {0, 0, 9}), netcode::Channels::Reliable);
    }
    Deliver();
    EXPECT_EQ(copy->cacheControlList.size(), 1u) << "now the client replays it";
}

TEST_F(TankTwoPeer, ServerPushesRunWhereTheTankIsHeld) {
    SentRecords byHolder(*copy);
    SentRecords byServer(*tank);
    const auto onHost = [&](const std::function<void()>& f) {
        engine::WorldScope scope(*host.world);
        f();
    };
    onHost([&] { tank->ChangePosition({5, 0, 5}); });
    Deliver();
    EXPECT_EQ(copy->transform().position(), Vector3(5, 0, 5));
    EXPECT_EQ(tank->transform().position(), Vector3(5, 0, 5));

    // A spring and an absolute push reach the holding client, whose next
    // steps report the physics state.
    onHost([&] { tank->AddVelocity(); });
    Deliver();
    Steps(3);
    onHost([&] { tank->AddAbsoluteVelocity({0, 3, 0}); });
    Deliver();
    Steps(3);
    EXPECT_EQ(byHolder.Types(), "2222");

    // Taken over, the tank is pushed on the server itself.
    onHost([&] { tank->SetLostLocalControlFlag(true); });
    Deliver();
    byServer.items.clear();
    byHolder.items.clear();
    onHost([&] { tank->AddVelocity(); });
    Steps(3);
    EXPECT_EQ(byServer.Types(), "22");
    EXPECT_EQ(byHolder.Types(), "");
    // Handed back, the owner holds it again with its own clock.
    onHost([&] { tank->SetLostLocalControlFlag(false); });
    Deliver();
    EXPECT_FALSE(copy->lostLocalControl);
    EXPECT_EQ(copy->delayedFrame, 0);
}

TEST_F(TankTwoPeer, TheConeAndTheFireLockReachTheOwnersClient) {
    {
        engine::WorldScope scope(*host.world);
        BuffActions::ApplyRotateLimit(*tank);
        tank->SendAddFireLimitBuff(2);
        EXPECT_TRUE(tank->BuffFireLimit().EndV());
    }
    Deliver();
    engine::WorldScope scope(*client.world);
    EXPECT_NEAR(copy->RotateThreshold(), 4.5f, 1e-4f);
    EXPECT_TRUE(copy->BuffFireLimit().EndV());
}

TEST_F(TankTwoPeer, TheServerTakesTheRemoteClocksFrameReports) {
    EXPECT_FALSE(joinLog.Contains("unknown message id"));
    engine::WorldScope scope(*host.world);
    EXPECT_EQ(NetFrame::dicDelayFrame().count(toClient->connectionId()), 1u);
}

TEST_F(TankTwoPeer, AClientsOwnTurnLimitBuffChangesTheConeWithoutSending) {
    testsupport::LogCapture log;
    engine::WorldScope scope(*client.world);
    copy->BuffRotateThreshold().AddBuff(std::make_unique<RotateLimitBuff>(-0.5f, 0.0f, 1.0f, false, true));
    EXPECT_NEAR(copy->RotateThreshold(), 45.0f, 1e-4f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    EXPECT_FALSE(log.Contains("SendRotateBuffRotateThreshold"));
}

TEST_F(TankTwoPeer, TanksTheHostHoldsAreReplayedByTheRemoteClient) {
    struct Case {
        const char* name;
        bool hostsOwn;  // else an AI tank, owned by no connection
    };
    for (const Case c : {Case{"the host's own tank", true}, Case{"an AI tank", false}}) {
        SCOPED_TRACE(c.name);
        TestNetTank* held = nullptr;
        {
            engine::WorldScope scope(*host.world);
            held = MakeTank({10, 0, c.hostsOwn ? 0.0f : 10.0f}, c.name);
            if (c.hostsOwn)
                ASSERT_TRUE(host.server().AddPlayerForConnection(*host.server().localConnection(), held->entity()));
            else ASSERT_TRUE(host.server().Spawn(held->entity()));
        }
        ASSERT_TRUE(Pump([&] { return CopyOf(held) != nullptr; }));
        TestNetTank* remote = CopyOf(held);
        SentRecords rebroadcast(*held);
        Steps(20, nullptr, [&] {
            engine::WorldScope scope(*host.world);
            held->ApplyMoveTowards({1, 0});
        });
        Steps(10);
        Deliver();
        const std::string types = rebroadcast.Types();
        EXPECT_GE(std::count(types.begin(), types.end(), '1'), 19) << "the host's records go on to the clients";
        EXPECT_TRUE(remote->cacheControlList.empty() || remote->cacheControlList.back().movetype == FME::kStop);
        EXPECT_GT(held->transform().position().x, 11.0f);
        EXPECT_LT((remote->transform().position() - held->transform().position()).magnitude(), 0.1f);
    }
}

}  // namespace
}  // namespace game
