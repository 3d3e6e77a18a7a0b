#pragma once
// What the T30, T31 and T60 tests share: flat ground with a camera looking
// straight down on it (so a touch is the screen point of a world point), and
// a host with a remote client over loopback on which the shipped templates
// of these tanks are spawned, the client owning one of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostAndClientPeers.h"
#include "RosterTestSupport.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetServerModule.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/NetTurretLayer.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/TimeCDController.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {

inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A static box whose top is at height top, covering x in ±halfX and z in
// [zFrom, zTo], on "Default".
inline engine::Entity* MakeGround(float top = 0, float halfX = 40, float zFrom = -40, float zTo = 40) {
    engine::Entity* e = engine::Entity::Create("Ground");
    e->SetLayer(engine::LayerMask::NameToLayer("Default"));
    e->transform().SetPosition({0, top - 0.5f, (zFrom + zTo) / 2});
    auto* box = e->AddComponent<engine::BoxCollider>();
    box->SetSize({2 * halfX, 1, zTo - zFrom});
    return e;
}

// The main camera 60 m above the origin looking straight down.
inline engine::Camera* MakeTopCamera() {
    engine::Entity* e = engine::Entity::Create("Camera");
    e->SetTag("MainCamera");
    e->transform().SetPosition({0, 60, 0});
    e->transform().SetRotation(engine::Quaternion::LookRotation(engine::Vector3::down, engine::Vector3::forward));
    return e->AddComponent<engine::Camera>();
}

// The shipped template of a tank, not yet spawned; held in place.
inline NetTankBody* InstantiateTank(TankType t, const engine::Vector3& pos) {
    engine::Entity* e = InstantiateHeld(TankAssetOf(t));
    if (!e) return nullptr;
    e->transform().SetPosition(pos);
    return e->GetComponent<NetTankBody>();
}

// A host and a remote client, each with the frame clock, the cooldown clock
// and ground; the host's projectile requests are recorded, not spawned.
// Tanks are spawned from their shipped templates: Own() gives one to the
// remote client.
class SkillTankPeers : public HostAndClientPeers {
public:
    explicit SkillTankPeers(std::vector<TankType> types) : types_(std::move(types)) {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        toClient = JoinHostAndClient(
            host, client,
            [&] {
                NetServerModule::RegisterHandlers(host.server());
                engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
                MakeGround();
                host.server().Spawn(*MakePeerClock());
                RecordProjectiles();
            },
            [&] {
                engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
                MakeGround();
                client.client().RegisterSpawnHandler(kPeerClockAsset,
                                                     [](const netcode::SpawnInfo&) { return MakePeerClock(); });
                for (TankType t : types_) {
                    const std::string asset = TankAssetOf(t);
                    client.client().RegisterSpawnHandler(asset, [t](const netcode::SpawnInfo&) -> engine::Entity* {
                        NetTankBody* tank = InstantiateTank(t, {});
                        return tank ? &tank->entity() : nullptr;
                    });
                }
            },
            0);
    }

    bool Ready() const { return toClient != nullptr; }

    // A tank of the remote client's, as the host has it.
    NetTankBody* Own(TankType t, const engine::Vector3& pos, int32_t team = 1) {
        engine::WorldScope scope(*host.world);
        NetTankBody* tank = InstantiateTank(t, pos);
        if (!tank) return nullptr;
        tank->SetTeamID(team);
        if (!host.server().AddPlayerForConnection(*toClient, tank->entity())) return nullptr;
        if (!Traffic([&] { return CopyOf(tank) != nullptr; })) return nullptr;
        tank->SerSetInvincible(false);
        return tank;
    }
    // A tank of type T for the remote client at the origin, as the host has
    // it and as the client has it, after two steps.
    template <typename T>
    bool OwnBoth(TankType type, T*& onHost, T*& own) {
        onHost = dynamic_cast<T*>(Own(type, {0, 0, 0}));
        own = onHost ? dynamic_cast<T*>(CopyOf<NetTankBody>(onHost)) : nullptr;
        if (!own) return false;
        Step(2);
        return true;
    }
    // The client's first skill on its tank own for a touch at world point
    // touch, until the command waits on both peers (onHost is the host's copy).
    bool ClientSwipe(SingleSkillTankBody& own, SingleSkillTankBody& onHost, const engine::Vector3& touch) {
        {
            engine::WorldScope scope(*client.world);
            if (!camera_) camera_ = MakeTopCamera();
            own.ActivateFirstSkill(ScreenPoint(*camera_, touch));
        }
        return Traffic([&] { return onHost.waitToExcuteFirstSkillCmd && own.waitToExcuteFirstSkillCmd; });
    }

private:
    std::vector<TankType> types_;
    engine::Camera* camera_ = nullptr;  // the client's
};

}  // namespace game::testing
