// A host and a remote client, each a world on the manual clock, over
// loopback: a client's shot goes to the server, which alone accepts it, and
// every peer plays the turret effect at the command's frame; a client the
// server holds fire-locked is refused; the AI's orders and a turret's extra
// effect data reach the client.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "combat/bodies/NetServerModule.h"
#include "support/BattlePeers.h"
#include "TurretTestSupport.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "framework/core/Config.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/LogCapture.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

using engine::Vector3;
using testing::BattlePeer;
using testing::MakeTurretTank;
using testing::PumpUntil;
using testing::RecordingTurret;
using testing::SpawnRecorder;
using testing::TestTurretTank;
using testing::TurretOf;

constexpr double kFrame = 1.0 / 60.0;

// A turret whose effect carries its recoil share, as one roster turret does.
class RecoilTurret : public RecordingTurret {
public:
    void FireAt(const Vector3& targetPos) override { SetTurretFXCommand(targetPos, Xtension::GetMsgBytes(recoil)); }
    float recoil = 0.75f;
};

constexpr const char* kRecoilTankAsset = "test/RecoilTank";

class TwoPeerTurret : public ::testing::Test {
protected:
    void SetUp() override {
        toClient = testing::JoinHostAndClient(
            host, client,
            [&] {
                NetServerModule::RegisterHandlers(host.server());
                ASSERT_TRUE(host.server().Spawn(*testing::MakeTurretTestClock()));
            },
            [&] {
                client.client().RegisterSpawnHandler(testing::kFrameClockAsset, [](const netcode::SpawnInfo&) {
                    return testing::MakeTurretTestClock();
                });
                client.client().RegisterSpawnHandler(
                    testing::kTurretTankAsset, [](const netcode::SpawnInfo&) { return &MakeTurretTank()->entity(); });
                client.client().RegisterSpawnHandler(kRecoilTankAsset, [](const netcode::SpawnInfo&) {
                    return &MakeTurretTank<TestTurretTank, RecoilTurret>({}, 0, kRecoilTankAsset)->entity();
                });
            },
            1.0 / 60.0);
        ASSERT_NE(toClient, nullptr);

        engine::WorldScope scope(*host.world);
        owned = MakeTurretTank({0, 0, 0}, 1);
        ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, owned->entity()));
        ai = MakeTurretTank<TestTurretTank, RecoilTurret>({10, 0, 10}, 2, kRecoilTankAsset);
        ai->SetControledByPlayer(false);
        ASSERT_TRUE(host.server().Spawn(ai->entity()));
        ASSERT_TRUE(Pump([&] { return CopyOf(owned) && CopyOf(ai); }));
    }
    bool Pump(const std::function<bool()>& done, int maxIterations = 20000) {
        return PumpUntil(peers, done, kFrame, nullptr, maxIterations);
    }
    TestTurretTank* CopyOf(const TestTurretTank* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<TestTurretTank>() : nullptr;
    }

    BattlePeer host, client;
    // Five frames between the request and the effect on every peer: time
    // enough for the loopback to carry the command to the client first.
    testsupport::ScopedValue<int> hostDelay{Config::instance(*host.world).turretFrameDelay, 5};
    testsupport::ScopedValue<int> clientDelay{Config::instance(*client.world).turretFrameDelay, 5};
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
    SpawnRecorder spawns{*host.world};
    TestTurretTank* owned = nullptr;
    TestTurretTank* ai = nullptr;
};

TEST_F(TwoPeerTurret, AClientsShotIsAcceptedByTheServerAndBothPeersPlayItsEffectAtItsFrame) {
    TestTurretTank* copy = CopyOf(owned);
    RecordingTurret* clientTurret = TurretOf(copy);
    RecordingTurret* serverTurret = TurretOf(owned);
    std::vector<Vector3> accepted;
    const auto sub = owned->onFireAt.Subscribe([&](Vector3 p) { accepted.push_back(p); });
    {
        engine::WorldScope scope(*client.world);
        EXPECT_TRUE(clientTurret->RequestFireAt({0, 1, 10}));
        // The holder does not wait for the server to start its own cooldown.
        EXPECT_FALSE(clientTurret->fireCD.FinishedCD());
        EXPECT_FALSE(clientTurret->RequestFireAt({0, 1, 10}));
    }
    ASSERT_TRUE(Pump([&] { return !accepted.empty(); }));
    ASSERT_EQ(spawns.requests.size(), 1u);
    EXPECT_EQ(spawns.requests[0].owner, toClient);
    EXPECT_EQ(spawns.requests[0].source, &owned->entity());
    const int32_t stamp = serverTurret->turretCmd.frame;
    EXPECT_EQ(spawns.requests[0].cmd.frame, stamp);
    // Traffic only until the client holds the command, so a busy machine
    // cannot let its frame run past the stamp before the packet lands.
    ASSERT_TRUE(PumpUntil(
        peers, [&] { return clientTurret->turretCmd.frame == stamp; }, 0));

    ASSERT_TRUE(Pump([&] { return !serverTurret->ranAtFrames.empty() && !clientTurret->ranAtFrames.empty(); }));
    EXPECT_EQ(serverTurret->ranAtFrames, std::vector<int32_t>{stamp});
    EXPECT_EQ(clientTurret->ranAtFrames, std::vector<int32_t>{stamp});
    EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(TwoPeerTurret, AClientTheServerHoldsFireLockedIsRefused) {
    {
        engine::WorldScope scope(*host.world);
        owned->InteranlAddFireLimitBuff(5);  // on the server only, as a client that ignores its lock
    }
    TestTurretTank* copy = CopyOf(owned);
    bool fired = false;
    const auto sub = owned->onFireAt.Subscribe([&](Vector3) { fired = true; });
    {
        engine::WorldScope scope(*client.world);
        EXPECT_TRUE(TurretOf(copy)->RequestFireAt({0, 1, 10}));
    }
    int rounds = 0;
    Pump([&] { return ++rounds > 60; });  // a second
    EXPECT_FALSE(fired);
    EXPECT_TRUE(spawns.requests.empty());
    EXPECT_FALSE(TurretOf(owned)->waitToExcuteCommand);
    EXPECT_TRUE(TurretOf(copy)->ranAtFrames.empty());
}

TEST_F(TwoPeerTurret, AShotAtAPointThatIsNoNumberIsDroppedByTheServer) {
    const testsupport::LogCapture log;
    bool fired = false;
    const auto sub = owned->onFireAt.Subscribe([&](Vector3) { fired = true; });
    {
        engine::WorldScope scope(*client.world);
        CopyOf(owned)->CmdFireAt({std::nanf(""), 0, 10}, std::nullopt);
    }
    ASSERT_TRUE(Pump([&] { return log.Contains("CmdFireAt：坐标不是有效数字，已丢弃"); }));
    EXPECT_FALSE(fired);
    EXPECT_TRUE(spawns.requests.empty());
    const Vector3 f = TurretOf(owned)->transform().forward();
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
}

TEST_F(TwoPeerTurret, TheAIsLockAndTurnOrdersReachTheClient) {
    TestTurretTank* aiCopy = CopyOf(ai);
    {
        engine::WorldScope scope(*host.world);
        TurretOf(ai)->SerLockTarget(owned);
    }
    ASSERT_TRUE(Pump([&] { return TurretOf(aiCopy)->lockLO.get() == CopyOf(owned); }));
    {
        engine::WorldScope scope(*host.world);
        TurretOf(ai)->SerLockTarget(nullptr);
        TurretOf(ai)->SerRotateTowards({0, 0, -1});
    }
    ASSERT_TRUE(Pump([&] {
        const RecordingTurret* t = TurretOf(aiCopy);
        return !t->lockLO && t->LockDir().z < -0.99f;
    }));
    EXPECT_LT(TurretOf(aiCopy)->transform().forward().z, -0.99f);
}

TEST_F(TwoPeerTurret, ATurretsExtraEffectDataIsReadOnEveryPeerBeforeItsEffect) {
    TestTurretTank* aiCopy = CopyOf(ai);
    {
        engine::WorldScope scope(*host.world);
        ai->SerFireAt({0, 0, 0}, std::nullopt);
    }
    ASSERT_TRUE(TurretOf(ai)->extra.has_value());  // the server's own turret at once
    ASSERT_TRUE(Pump([&] { return !TurretOf(aiCopy)->ranAtFrames.empty(); }));
    ASSERT_TRUE(TurretOf(aiCopy)->extra.has_value());
    EXPECT_EQ(Xtension::Read<float>(*TurretOf(aiCopy)->extra), 0.75f);
    EXPECT_TRUE(spawns.requests.empty());  // this turret fires no projectile of its own
}

}  // namespace
}  // namespace game
