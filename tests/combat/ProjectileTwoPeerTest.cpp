// A shell between a host (server with its own client) and a remote client
// over loopback, each a world on the manual clock: the client's copy
// arrives holding the command and launches at the same frame as the host's,
// the host's explosion reaches it once, and a reuse sends the next command
// as a delta.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/bodies/NetServerModule.h"
#include "support/BattlePeers.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BaseBomb.h"
#include "combat/projectiles/BaseTankShell.h"
#include "engine/physics/Physics.h"

namespace game {
namespace {

using testing::BattlePeer;
using testing::kProjectileAsset;
using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;
using testing::PumpUntil;

// The asset id picks the client's spawn handler, so bombs and shooters need ids of their own
// beside kProjectileAsset, whose handler builds a shell.
constexpr const char* kBombAsset = "test/Bomb";
constexpr const char* kShooterAsset = "test/Shooter";

// MakeProjectile gives every projectile the shell's asset id. It is replaced here, before any
// spawn, or the client would build a BaseTankShell for the host's bomb.
BaseBomb* MakeBomb() {
    auto* bomb = MakeProjectile<BaseBomb>("UnrealBomb(Clone)");
    bomb->entity().GetComponent<netcode::NetworkIdentity>()->SetAssetId(kBombAsset);
    return bomb;
}

// An identity is all a shooter needs to be spawned and to be named by net id in a projectile's
// state.
engine::Entity* MakeShooter() {
    engine::Entity* e = engine::Entity::Create("Shooter");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kShooterAsset);
    return e;
}

// Keeps messages and time apart: Traffic delivers without moving a clock, Steps moves both clocks
// by the same count. A test can thus be sure that a command arrives before its frame comes.
class TwoPeerShell : public ::testing::Test {
protected:
    void SetUp() override {
        for (BattlePeer* p : peers) {
            // Gravity and the frame clock go to the current world, so each peer is set up inside
            // its own scope.
            engine::WorldScope scope(*p->world);
            engine::Physics::SetGravity({0, 0, 0});
            MakeFrameClock();
        }
        netcode::NetworkConnection* toClient = testing::JoinHostAndClient(
            host, client, [&] { NetServerModule::RegisterHandlers(host.server()); },
            [&] {
                // The client builds its copies in code, by asset id. The handlers are registered
                // while joining, before a test spawns anything.
                client.client().RegisterSpawnHandler(kProjectileAsset, [](const netcode::SpawnInfo&) {
                    return &MakeProjectile<BaseTankShell>()->entity();
                });
                client.client().RegisterSpawnHandler(kBombAsset,
                                                     [](const netcode::SpawnInfo&) { return &MakeBomb()->entity(); });
                client.client().RegisterSpawnHandler(kShooterAsset,
                                                     [](const netcode::SpawnInfo&) { return MakeShooter(); });
            },
            0);
        ASSERT_NE(toClient, nullptr);
        // The launch event belongs to a world, so each peer has its own subscription, kept in the
        // fixture for the whole test.
        for (BattlePeer* p : peers)
            launches.push_back(
                FlyerExplosionObject::onFlyerObjectInit(*p->world).Subscribe([this](FlyerExplosionObject& f) {
                    launchFrames.push_back({&f, NetFrame::CurrentFrame()});
                }));
    }
    // Messages only: neither clock moves.
    bool Traffic(const std::function<bool()>& done) { return PumpUntil(peers, done, 0); }
    // One physics step on each peer.
    void Steps(int n) {
        // The peers take turns step by step, so neither clock gets more than one frame ahead.
        for (int i = 0; i < n; ++i)
            for (BattlePeer* p : peers) p->world->Tick(kStep);
    }
    // Pairs the two peers' objects by net id; null until the client has handled the spawn message.
    BaseTankShell* CopyOf(const BaseTankShell* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<BaseTankShell>() : nullptr;
    }
    template <typename T>
    T* ClientCopy(const netcode::NetworkBehaviour& original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original.netId());
        return id ? id->entity().GetComponent<T>() : nullptr;
    }
    // For objects without a behaviour to ask. The entity must have a NetworkIdentity, as it is
    // used unchecked.
    engine::Entity* ClientCopy(engine::Entity& original) {
        auto* identity = original.GetComponent<netcode::NetworkIdentity>();
        netcode::NetworkIdentity* id = client.client().FindSpawned(identity->netId());
        return id ? &id->entity() : nullptr;
    }
    // CurrentFrame reads the current world's clock, so the peer's world is made current first.
    int32_t Frame(BattlePeer& p) {
        engine::WorldScope scope(*p.world);
        return NetFrame::CurrentFrame();
    }
    // Frames come in launch order, so a reused projectile gives one entry for each of its flights.
    std::vector<int32_t> LaunchFramesOf(const FlyerExplosionObject* f) const {
        std::vector<int32_t> out;
        for (const auto& [who, frame] : launchFrames)
            if (who == f) out.push_back(frame);
        return out;
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    std::vector<engine::Subscription> launches;  // one per peer
    std::vector<std::pair<const FlyerExplosionObject*, int32_t>> launchFrames;
};

TEST_F(TwoPeerShell, TheClientFliesTheHostsShotAndExplodesWithIt) {
    Steps(20);
    ASSERT_EQ(Frame(host), Frame(client));
    BaseTankShell* shell = nullptr;
    // Three frames ahead leaves time for the spawn to arrive; the five steps below then pass the
    // launch and two frames of flight.
    const int32_t frame = Frame(host) + 3;
    {
        engine::WorldScope scope(*host.world);
        shell = MakeProjectile<BaseTankShell>();
        // The command is given before the spawn, so it is part of the spawn state.
        shell->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(ShellCommand{frame, {0, 1, 0}, {0, 0, 12}}), nullptr);
        ASSERT_TRUE(host.server().Spawn(shell->entity()));
    }
    ASSERT_TRUE(Traffic([&] { return CopyOf(shell) != nullptr; }));
    BaseTankShell* copy = CopyOf(shell);
    EXPECT_TRUE(copy->WaitToActivate()) << "the command came with the spawn";
    Steps(5);
    // Comparing the whole list also proves that the shell launched just once.
    EXPECT_EQ(LaunchFramesOf(shell), std::vector<int32_t>{frame});
    EXPECT_EQ(LaunchFramesOf(copy), std::vector<int32_t>{frame});
    EXPECT_NEAR(copy->transform().position().z, shell->transform().position().z, 1e-3f) << "the same flight";

    int hostExplosions = 0;
    int copyExplosions = 0;
    auto s1 = shell->onTriggerExplosion.Subscribe([&] { ++hostExplosions; });
    auto s2 = copy->onTriggerExplosion.Subscribe([&] { ++copyExplosions; });
    {
        engine::WorldScope scope(*host.world);
        shell->TriggerExplosion();
    }
    ASSERT_TRUE(Traffic([&] { return copy->Exploded(); }));
    // The condition is never met, so this pumps until PumpUntil gives up, and a second explosion
    // message would be counted.
    Traffic([] { return false; });  // let anything else arrive
    EXPECT_EQ(hostExplosions, 1) << "the host's own client ignores its server's message";
    EXPECT_EQ(copyExplosions, 1);

    // reused for the next shot: the command travels as a delta
    const int32_t next = Frame(host) + 3;
    {
        engine::WorldScope scope(*host.world);
        ASSERT_TRUE(shell->IsIdle());
        // The new velocity points along x instead of z, so the last check can tell this command
        // from the previous one.
        shell->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(ShellCommand{next, {0, 1, 0}, {12, 0, 0}}), nullptr);
    }
    ASSERT_TRUE(Traffic([&] { return copy->WaitToActivate(); }));
    Steps(5);
    EXPECT_EQ(LaunchFramesOf(copy), (std::vector<int32_t>{frame, next}));
    EXPECT_NEAR(copy->rigidBody->velocity().x, 12.0f, 1e-3f);
}

TEST_F(TwoPeerShell, TheClientsBombNamesEachLaysOwnShooter) {
    engine::Entity* first = nullptr;
    engine::Entity* second = nullptr;
    BaseBomb* bomb = nullptr;
    {
        engine::WorldScope scope(*host.world);
        // The shooters are spawned before the bomb, so its shooter reference has a net id to send.
        first = MakeShooter();
        second = MakeShooter();
        ASSERT_TRUE(host.server().Spawn(*first));
        ASSERT_TRUE(host.server().Spawn(*second));
        bomb = MakeBomb();
        bomb->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(BombCommand{Frame(host) + 2, {1, 0, 1}}), first);
        ASSERT_TRUE(host.server().Spawn(bomb->entity()));
    }
    // Waits for all three copies, because the bomb's shooter is compared with the client's own
    // entity, not with the host's.
    ASSERT_TRUE(Traffic([&] { return ClientCopy<BaseBomb>(*bomb) && ClientCopy(*first) && ClientCopy(*second); }));
    BaseBomb* copy = ClientCopy<BaseBomb>(*bomb);
    // The command is for two frames ahead, so three steps pass it.
    Steps(3);
    ASSERT_FALSE(copy->WaitToActivate());
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{1, 0, 1}));
    EXPECT_EQ(copy->MyDamageSource(), ClientCopy(*first));

    {
        engine::WorldScope scope(*host.world);
        // The explosion makes the bomb idle and ready for the next lay. No traffic runs between
        // the two calls, so the client still holds the first shooter when both messages come.
        bomb->TriggerExplosion();
        bomb->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(BombCommand{Frame(host) + 3, {2, 0, 2}}), second);
    }
    ASSERT_TRUE(Traffic([&] { return copy->WaitToActivate(); }));
    Steps(4);
    ASSERT_FALSE(copy->WaitToActivate());
    EXPECT_EQ(copy->MyDamageSource(), ClientCopy(*second)) << "not the previous lay's shooter";
    EXPECT_EQ(bomb->MyDamageSource(), second);
}

}  // namespace
}  // namespace game
