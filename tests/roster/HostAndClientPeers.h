#pragma once
// What the tank tests of two peers share: a host (server with its own client)
// and one remote client over loopback, both on the manual clock, tanks made
// from their shipped templates and held in place, a frame clock the host
// spawns, and the host's projectile requests recorded (not spawned) with the
// host's frame they were asked for at. Traffic is pumped without physics
// steps, so the clocks move only with Step().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTurretLayer.h"
#include "combat/life/Damage.h"
#include "combat/net/Xtension.h"
#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/BattlePeers.h"

namespace game::testing {

inline constexpr const char* kPeerClockAsset = "test/NetFrame";

// The asset of a tank type's shipped template.
inline std::string TankAssetOf(TankType t) { return "0Tanks/" + std::string(TankTypeName(t)); }

inline void HoldInPlace(engine::Entity& tank) {
    if (auto* body = tank.GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
}

// A shipped template made into an entity and held in place, not yet spawned;
// none when the template is missing.
inline engine::Entity* InstantiateHeld(const std::string& asset) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(asset);
    if (!tmpl) return nullptr;
    engine::Entity* e = engine::Instantiate(*tmpl);
    if (!e) return nullptr;
    HoldInPlace(*e);
    return e;
}

// The frame clock, under the asset the remote client's spawn handler knows.
inline engine::Entity* MakePeerClock(const char* asset = kPeerClockAsset) {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(asset);
    e->AddComponent<NetFrame>();
    return e;
}

// The pixel under which camera shows a world point.
inline engine::Vector2 ScreenPoint(const engine::Camera& camera, const engine::Vector3& world) {
    const engine::Vector3 s = camera.WorldToScreenPoint(world);
    return {s.x, s.y};
}

// The two peers and their pumps; the fixtures built on it join them and say
// what each peer's world holds.
class HostAndClientPeers {
public:
    struct Request {
        ExplosionObjectType type;
        std::vector<uint8_t> bytes;
        Damage damage;
        int32_t frame;  // the host's clock when it was asked for
        template <typename T>
        T Command() const {
            return Xtension::Read<T>(bytes);
        }
    };

    HostAndClientPeers() = default;
    ~HostAndClientPeers() { StopRecording(); }
    HostAndClientPeers(const HostAndClientPeers&) = delete;
    HostAndClientPeers& operator=(const HostAndClientPeers&) = delete;

    // From now on the host's turrets' projectiles land in `requests`.
    void RecordProjectiles() {
        NetTurretLayer::exploObjectSpawner(*host.world) =
            [this](ExplosionObjectType type, const std::vector<uint8_t>& bytes, netcode::NetworkConnection*,
                   engine::Entity*, const Damage& damage) {
                engine::WorldScope scope(*host.world);
                requests.push_back({type, bytes, damage, NetFrame::CurrentFrame()});
            };
    }
    void StopRecording() { NetTurretLayer::exploObjectSpawner(*host.world) = nullptr; }

    // The remote client's copy of a host tank.
    template <typename Tank>
    Tank* CopyOf(const Tank* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().template GetComponent<Tank>() : nullptr;
    }

    // Network traffic only: no physics step runs, so no clock moves.
    bool Traffic(const std::function<bool()>& done) { return PumpUntil(peers, done, 0); }
    // Lets whatever is on its way arrive.
    void Settle() {
        PumpUntil(
            peers, [] { return false; }, 0, nullptr, 200);
    }
    // n physics steps on each peer, each followed by settleRoundsPerStep
    // rounds of traffic.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            for (BattlePeer* p : peers) p->world->Tick(kPeerStep);
            if (settleRoundsPerStep > 0)
                PumpUntil(
                    peers, [] { return false; }, 0, nullptr, settleRoundsPerStep);
        }
    }
    void Seconds(double s) { Step(static_cast<int>(s / kPeerStep + 0.5)); }
    int32_t FrameOf(BattlePeer& peer) {
        engine::WorldScope scope(*peer.world);
        return NetFrame::CurrentFrame();
    }
    // Runs f in the world of the peer.
    void On(BattlePeer& peer, const std::function<void()>& f) {
        engine::WorldScope scope(*peer.world);
        f();
    }

    static constexpr double kPeerStep = 0.02;

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
    std::vector<Request> requests;

protected:
    int settleRoundsPerStep = 0;
};

}  // namespace game::testing
