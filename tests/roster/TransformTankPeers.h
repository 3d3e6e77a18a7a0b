#pragma once
// A host (server with its own client) and a remote client over loopback for
// the transforming tanks: both peers make tanks from their shipped templates,
// each has a frame clock and a cooldown clock, and the host's projectile
// requests are recorded with the frame they were asked for at. Traffic is
// pumped without physics steps, so the clocks move only with Step().
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetServerModule.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/NetTurretLayer.h"
#include "combat/life/Damage.h"
#include "combat/net/Xtension.h"
#include "data/vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/TimeCDController.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/BattlePeers.h"

namespace game::testing {

inline constexpr const char* kTransformClockAsset = "test/TransformClock";

class TransformTankPeers : public ::testing::Test {
protected:
    struct Request {
        ExplosionObjectType type;
        std::vector<uint8_t> bytes;
        Damage damage;
        int32_t frame;
        template <typename T>
        T Command() const {
            return Xtension::Read<T>(bytes);
        }
    };

    static engine::Entity* MakeClock() {
        engine::Entity* e = engine::Entity::Create("NetFrame");
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kTransformClockAsset);
        e->AddComponent<NetFrame>();
        engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
        return e;
    }
    // The shipped tank, held in place: no ground under it.
    static engine::Entity* MakeTank(const std::string& assetId) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(assetId);
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        if (!e) return nullptr;
        if (auto* body = e->GetComponent<engine::Rigidbody>()) {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
        return e;
    }

    void SetUp() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        toClient = JoinHostAndClient(
            host, client,
            [&] {
                NetServerModule::RegisterHandlers(host.server());
                ASSERT_TRUE(host.server().Spawn(*MakeClock()));
            },
            [&] {
                client.client().RegisterSpawnHandler(kTransformClockAsset,
                                                     [](const netcode::SpawnInfo&) { return MakeClock(); });
                for (const char* asset : {"0Tanks/T80", "0Tanks/T100"})
                    client.client().RegisterSpawnHandler(
                        asset, [asset](const netcode::SpawnInfo&) { return MakeTank(asset); });
            },
            0);
        ASSERT_NE(toClient, nullptr);
        NetTurretLayer::exploObjectSpawner(*host.world) =
            [this](ExplosionObjectType type, const std::vector<uint8_t>& bytes, netcode::NetworkConnection*,
                   engine::Entity*, const Damage& damage) {
                engine::WorldScope scope(*host.world);
                requests.push_back({type, bytes, damage, NetFrame::CurrentFrame()});
            };
    }
    void TearDown() override { NetTurretLayer::exploObjectSpawner(*host.world) = nullptr; }

    // A tank of type t on the host, owned by the remote client (or by the
    // host's own client), with its copy on the remote client.
    template <typename Tank>
    Tank* SpawnTank(TankType t, bool remoteOwner, engine::Vector3 pos = {}) {
        engine::WorldScope scope(*host.world);
        engine::Entity* e = MakeTank("0Tanks/" + std::string(TankTypeName(t)));
        if (!e) return nullptr;
        e->transform().SetPosition(pos);
        netcode::NetworkConnection* owner = remoteOwner ? toClient : host.server().localConnection();
        if (!host.server().AddPlayerForConnection(*owner, *e)) return nullptr;
        Tank* tank = e->GetComponent<Tank>();
        if (!tank || !Traffic([&] { return CopyOf(tank) != nullptr; })) return nullptr;
        tank->SerSetInvincible(false);
        Step();  // the turrets' first managed update
        return tank;
    }
    template <typename Tank>
    Tank* CopyOf(const Tank* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<Tank>() : nullptr;
    }

    // Network traffic only: no physics step runs, so no clock moves.
    bool Traffic(const std::function<bool()>& done) { return PumpUntil(peers, done, 0); }
    // Lets whatever is on its way arrive.
    void Settle() {
        PumpUntil(peers, [] { return false; }, 0, nullptr, 200);
    }
    // One physics step on each peer.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            for (BattlePeer* p : peers) p->world->Tick(0.02);
    }
    void Seconds(double s) { Step(static_cast<int>(s / 0.02 + 0.5)); }
    int32_t FrameOf(BattlePeer& peer) {
        engine::WorldScope scope(*peer.world);
        return NetFrame::CurrentFrame();
    }
    int32_t TurretDelayedFrameOf(BattlePeer& peer) {
        engine::WorldScope scope(*peer.world);
        return NetFrame::TurretDelayedFrame();
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
    std::vector<Request> requests;
};

}  // namespace game::testing
