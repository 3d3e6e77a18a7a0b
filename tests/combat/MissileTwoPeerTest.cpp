// A ballistic missile between a host (server with its own client) and a
// remote client over loopback, each a world on the manual clock: the
// client's copy arrives with the command, launches at the host's frame and
// flies the same plan step for step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/bodies/NetServerModule.h"
#include "support/BattlePeers.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BallisticMissile.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

using engine::Vector3;
using testing::BattlePeer;
using testing::kStep;
using testing::MakeFrameClock;
using testing::PumpUntil;

// MakeMissile puts this id on the missile's identity and SetUp registers the client's spawn
// handler under it, so the two uses have to match for a copy to appear.
constexpr const char* kMissileAsset = "test/BallisticMissile";

// Builds the host's missile as well as the client's copy, so both start from the same object; the
// command is not set here.
BallisticMissile* MakeMissile() {
    auto* m = testing::MakeProjectile<BallisticMissile>("SBM(Clone)");
    m->entity().GetComponent<netcode::NetworkIdentity>()->SetAssetId(kMissileAsset);
    return m;
}

class TwoPeerMissile : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);  // the launch sound
        for (BattlePeer* p : peers) {
            // Gravity and the frame clock are set up once for each peer, with that peer's world in
            // scope.
            engine::WorldScope scope(*p->world);
            engine::Physics::SetGravity({0, 0, 0});
            MakeFrameClock();
        }
        netcode::NetworkConnection* toClient = testing::JoinHostAndClient(
            host, client, [&] { NetServerModule::RegisterHandlers(host.server()); },
            [&] {
                client.client().RegisterSpawnHandler(
                    kMissileAsset, [](const netcode::SpawnInfo&) { return &MakeMissile()->entity(); });
            },
            0);
        ASSERT_NE(toClient, nullptr);
    }
    bool Traffic(const std::function<bool()>& done) { return PumpUntil(peers, done, 0); }
    // The worlds take turns, one tick each per round, so neither gets more than a step ahead of
    // the other.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            for (BattlePeer* p : peers) p->world->Tick(kStep);
    }
    // CurrentFrame takes no world argument, so the peer's world has to be in scope for the call.
    int32_t Frame(BattlePeer& p) {
        engine::WorldScope scope(*p.world);
        return NetFrame::CurrentFrame();
    }
    // Finds the client's object by the host missile's net id. It gives null while no such object
    // is spawned, which lets the test use it as the condition to pump for.
    BallisticMissile* CopyOf(const BallisticMissile* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<BallisticMissile>() : nullptr;
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
};

TEST_F(TwoPeerMissile, TheClientFliesTheHostsMissileAlongTheSamePlan) {
    Steps(20);
    // The command carries an absolute frame, so unequal clocks would make the two launches fall on
    // different steps.
    ASSERT_EQ(Frame(host), Frame(client));
    BallisticMissile* missile = nullptr;
    {
        engine::WorldScope scope(*host.world);
        missile = MakeMissile();
        // The frame lies three steps ahead, which leaves the copy time to arrive and wait before
        // the launch.
        const MissileCommand cmd{Frame(host) + 3, {0, 1, 0}, {0, 0, 1}, {0, 1, 15}};
        // The command is set before Spawn because the spawn has to carry it to the client.
        missile->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), nullptr);
        ASSERT_TRUE(host.server().Spawn(missile->entity()));
    }
    ASSERT_TRUE(Traffic([&] { return CopyOf(missile) != nullptr; }));
    BallisticMissile* copy = CopyOf(missile);
    EXPECT_TRUE(copy->WaitToActivate()) << "the command came with the spawn";

    std::vector<BallisticMissileState> hostPhases, copyPhases;
    // The bound ends the loop for a missile that never finishes; the checks below then fail
    // instead of the test hanging.
    for (int i = 0; i < 150 && !missile->step5Setted; ++i) {
        Steps(1);
        // A state is stored just when it differs from the last one stored, so the lists hold the
        // order of phases and not their length.
        for (auto [m, phases] : {std::pair{missile, &hostPhases}, std::pair{copy, &copyPhases}})
            if (phases->empty() || phases->back() != m->CurrentState()) phases->push_back(m->CurrentState());
        const Vector3 a = missile->transform().position();
        const Vector3 b = copy->transform().position();
        ASSERT_LT((a - b).magnitude(), 1e-3f) << "step " << i;
    }
    // The loop stops in the step that finishes the host's missile, so the copy must have finished
    // in that same step.
    EXPECT_TRUE(copy->step5Setted);
    EXPECT_EQ(hostPhases.size(), 7u);  // waiting, then the six phases
    EXPECT_EQ(copyPhases, hostPhases);
}

}  // namespace
}  // namespace game
