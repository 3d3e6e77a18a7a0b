#pragma once
// The one-skill tanks T1, T2, T3, T4, T40 and T1500 across two peers: a host
// (server with its own client) and a remote client over loopback, both on
// the manual clock, each with a main camera looking down on a flat ground
// so that a swipe's screen point picks a point on it. Tanks come from their
// shipped templates and are held in place; the host records every
// projectile its turrets ask for.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostAndClientPeers.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetServerModule.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/NetTurretLayer.h"
#include "combat/life/Damage.h"
#include "combat/net/Xtension.h"
#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/TimeCDController.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {

inline const TankType kOneSkillTanks[] = {TankType::T1, TankType::T2,  TankType::T3,
                                          TankType::T4, TankType::T40, TankType::T1500};

// Three little-endian 4-byte floats at offset, as a command carries a Vector3.
inline engine::Vector3 Vector3At(const std::vector<uint8_t>& bytes, size_t offset) {
    float f[3] = {};
    for (int i = 0; i < 3; ++i) {
        uint32_t u = 0;
        for (int b = 3; b >= 0; --b) u = (u << 8) | bytes.at(offset + 4 * i + static_cast<size_t>(b));
        f[i] = std::bit_cast<float>(u);
    }
    return {f[0], f[1], f[2]};
}

// The 12 bytes of a point command, as a holder sends them.
inline std::vector<uint8_t> PointBytes(const engine::Vector3& p) { return Xtension::GetMsgBytes(p); }

// A main camera 40 above the origin looking straight down and, unless the
// test wants only sky, the ground (layer "Default", top at y 0) under the
// whole battle.
inline engine::Camera* MakeLookDownScene(bool withGround = true) {
    engine::Entity* eye = engine::Entity::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0, 40, 0});
    eye->transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    if (!withGround) return camera;
    engine::Entity* ground = engine::Entity::Create("Ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Default"));
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    return camera;
}

class OneSkillTankPeers : public ::testing::Test, public HostAndClientPeers {
protected:
    template <typename T>
    struct Pair {
        T* host = nullptr;    // the server's copy
        T* client = nullptr;  // the remote client's own copy
    };

    void SetUp() override {
        settleRoundsPerStep = 20;
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        toClient = JoinHostAndClient(
            host, client,
            [&] {
                NetServerModule::RegisterHandlers(host.server());
                host.server().Spawn(*MakePeerClock());
                engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
                hostCamera = MakeLookDownScene();
                RegisterTanks(host);
                RecordProjectiles();
            },
            [&] {
                client.client().RegisterSpawnHandler(kPeerClockAsset,
                                                     [](const netcode::SpawnInfo&) { return MakePeerClock(); });
                engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
                clientCamera = MakeLookDownScene();
                RegisterTanks(client);
            });
        ASSERT_NE(toClient, nullptr);
        ASSERT_EQ(FrameOf(host), FrameOf(client));
    }
    void TearDown() override { StopRecording(); }

    // The shipped tank of type t at pos, owned by the remote client, with
    // both copies started and past their spawn invincibility.
    template <typename T>
    Pair<T> SpawnClientTank(TankType t, engine::Vector3 pos = {}) {
        Pair<T> pair;
        engine::Entity* e = nullptr;
        {
            engine::WorldScope scope(*host.world);
            e = InstantiateHeld(TankAssetOf(t));
            if (!e) return pair;
            e->transform().SetPosition(pos);
            if (!host.server().AddPlayerForConnection(*toClient, *e)) return pair;
            pair.host = e->GetComponent<T>();
        }
        const uint32_t id = e->GetComponent<netcode::NetworkIdentity>()->netId();
        Traffic([&] { return client.client().FindSpawned(id) != nullptr; });
        netcode::NetworkIdentity* copy = client.client().FindSpawned(id);
        if (!copy) return pair;
        {
            engine::WorldScope scope(*client.world);
            HoldInPlace(copy->entity());
        }
        pair.client = copy->entity().template GetComponent<T>();
        Step();  // the start steps and the turrets' first managed update
        {
            engine::WorldScope scope(*host.world);
            if (pair.host) pair.host->SerSetInvincible(false);
        }
        Settle();
        return pair;
    }

    // The pixel under which the peer's camera shows a world point.
    engine::Vector2 ScreenPointOf(BattlePeer& peer, const engine::Vector3& world) {
        return ScreenPoint(&peer == &host ? *hostCamera : *clientCamera, world);
    }

    engine::Camera* hostCamera = nullptr;
    engine::Camera* clientCamera = nullptr;

private:
    void RegisterTanks(BattlePeer& peer) {
        for (TankType t : kOneSkillTanks)
            if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(TankAssetOf(t)))
                peer.client().RegisterPrefab(*tmpl);
    }
};

}  // namespace game::testing
