#pragma once
// A stand-alone battle for the roster's tanks: the server role with no peer
// on the manual clock, the frame clock, the cooldown clock, and a stand-in
// for the projectile spawner that records every request with the frame and
// the time it was made at. Tanks come from their shipped templates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/NetTurretLayer.h"
#include "combat/life/Damage.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/BaseTurret.h"
#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/TimeCDController.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game::testing {

inline constexpr double kStep = 0.02;  // one physics step per frame

class RosterBattle {
public:
    struct Request {
        ExplosionObjectType type;
        std::vector<uint8_t> bytes;
        Damage damage;
        int32_t frame;  // the clock when it was asked for
        double time;    // game seconds when it was asked for
        template <typename T>
        T Command() const {
            return Xtension::Read<T>(bytes);
        }
    };

    RosterBattle() : scope_(*world) {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        netcode::ServerOptions options;
        options.port = 0;
        options.acceptRemoteClients = false;
        server().Listen(options);
        engine::Entity* clock = engine::Entity::Create("NetFrame");
        clock->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/NetFrame");
        clock->AddComponent<NetFrame>();
        server().Spawn(*clock);
        engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
        NetTurretLayer::exploObjectSpawner(*world) = [this](ExplosionObjectType type, const std::vector<uint8_t>& bytes,
                                                            netcode::NetworkConnection*, engine::Entity*,
                                                            const Damage& damage) {
            requests.push_back({type, bytes, damage, NetFrame::CurrentFrame(), world->time().time});
        };
        world->Tick(0);
    }
    ~RosterBattle() {
        NetTurretLayer::exploObjectSpawner(*world) = nullptr;
        server().Shutdown();
    }
    RosterBattle(const RosterBattle&) = delete;
    RosterBattle& operator=(const RosterBattle&) = delete;

    netcode::NetworkServer& server() { return world->Service<netcode::NetworkServer>(); }

    // The shipped tank of type t at pos facing +z, spawned and started, held
    // in place (no ground under it) and past its spawn invincibility.
    NetTankBody* SpawnTank(TankType t, engine::Vector3 pos = {}) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/" + std::string(TankTypeName(t)));
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        if (!e) return nullptr;
        e->transform().SetPosition(pos);
        if (auto* body = e->GetComponent<engine::Rigidbody>()) {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
        if (!server().Spawn(*e)) return nullptr;
        world->Tick(0);
        auto* tank = e->GetComponent<NetTankBody>();
        if (tank) tank->SerSetInvincible(false);
        Frames(1);  // the turret's first managed update
        return tank;
    }

    void Frames(int n) { world->AdvanceFrames(n, kStep); }
    void Seconds(double s) { world->AdvanceSeconds(s, kStep); }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::vector<Request> requests;

private:
    engine::WorldScope scope_;
};

}  // namespace game::testing
