#pragma once
// The transforming tanks across two peers: both make T80 and T100 from their
// shipped templates, each has a frame clock and a cooldown clock, and the
// host's projectile requests are recorded. No ground: tanks are held in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostAndClientPeers.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetServerModule.h"
#include "combat/bodies/NetTankBody.h"
#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/TimeCDController.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {

inline constexpr const char* kTransformClockAsset = "test/TransformClock";

class TransformTankPeers : public ::testing::Test, public HostAndClientPeers {
protected:
    static engine::Entity* MakeClock() {
        engine::Entity* e = MakePeerClock(kTransformClockAsset);
        engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
        return e;
    }
    // The shipped tank, held in place: no ground under it.
    static engine::Entity* MakeTank(const std::string& assetId) { return InstantiateHeld(assetId); }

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
        RecordProjectiles();
    }
    void TearDown() override { StopRecording(); }

    // A tank of type t on the host, owned by the remote client (or by the
    // host's own client), with its copy on the remote client.
    template <typename Tank>
    Tank* SpawnTank(TankType t, bool remoteOwner, engine::Vector3 pos = {}) {
        engine::WorldScope scope(*host.world);
        engine::Entity* e = MakeTank(TankAssetOf(t));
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
    int32_t TurretDelayedFrameOf(BattlePeer& peer) {
        engine::WorldScope scope(*peer.world);
        return NetFrame::TurretDelayedFrame();
    }
};

}  // namespace game::testing
