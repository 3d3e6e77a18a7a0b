/*
 * Turns repeated trigger-stay callbacks into single enter and exit events for tanks, decided on
 * the server. OnTriggerStay adds a tank's id to `tanks` or refreshes its flag, FixedUpdate clears
 * the flags and drops ids that were not refreshed, and the death and pool events remove an id at
 * once. With disableAfterEnter set, an enter also latches `triggered`, hides the renderer and
 * starts a clock; Update watches that clock and makes the detector usable again. Clients follow
 * through three RPCs that show, hide or move the object.
 */
#include "match/map/NetTankEnterDetector.h"

#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/BattleRandom.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

const netcode::RemoteCallId kRpcResetPosition = netcode::RemoteCalls::IdOf("NetTankEnterDetector", "RpcResetPosition");
const netcode::RemoteCallId kRpcResetDetector = netcode::RemoteCalls::IdOf("NetTankEnterDetector", "RpcResetDetector");
const netcode::RemoteCallId kRpcDisableMesh = netcode::RemoteCalls::IdOf("NetTankEnterDetector", "RpcDisableMesh");

}  // namespace

void NetTankEnterDetector::Start() {
    engine::World& world = entity().world();
    deadSub_ = BaseLifeObject::onLifeObjectDead(world).Subscribe([this](BaseLifeObject& obj) { OnLeave(obj); });
    removedSub_ =
        BaseLifeObject::onRemoveFromLifeObjectPool(world).Subscribe([this](BaseLifeObject& obj) { OnLeave(obj); });
}

// The handlers subscribed in Start capture a raw `this`, so they must be released before the
// object goes away.
void NetTankEnterDetector::OnDestroy() {
    deadSub_.Reset();
    removedSub_.Reset();
}

// The events are raised for the life objects of the whole world, so ids that are not inside are
// ignored. Erasing first means the exit handler no longer finds the tank in the map, and a second
// event for the same object does nothing.
void NetTankEnterDetector::OnLeave(BaseLifeObject& obj) {
    const auto it = tanks.find(obj.netId());
    if (it == tanks.end()) return;
    tanks.erase(it);
    OnTankExit(dynamic_cast<NetTankBody*>(&obj));
}

// A stay report sets the flag to true, the next step lowers it to false, and if no report follows,
// the step after that erases the id and raises the exit.
void NetTankEnterDetector::FixedUpdate() {
    if (!isServer()) return;
    // Last to first over a copy: an exit handler may change the map.
    std::vector<std::pair<uint32_t, bool>> copy(tanks.begin(), tanks.end());
    auto* server = entity().world().FindService<netcode::NetworkServer>();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        const auto [id, reported] = *it;
        if (reported) {
            tanks[id] = false;
            continue;
        }
        tanks.erase(id);
        netcode::NetworkIdentity* identity = server ? server->FindSpawned(id) : nullptr;
        // An id whose object is no longer spawned is dropped without an exit call. Handlers must
        // accept null, since the component lookup may find no tank.
        if (identity) OnTankExit(identity->entity().GetComponent<NetTankBody>());
    }
}

// While `triggered` blocks the reports, tanks inside are no longer refreshed and FixedUpdate lets
// them exit. A tank still standing there once the detector is back therefore counts as a new
// enter.
void NetTankEnterDetector::OnTriggerStay(engine::Collider& other) {
    if (!isServer()) return;
    if (other.isTrigger() || (disableAfterEnter && triggered)) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    // The tank is looked up on the rigidbody's entity, so several colliders attached to one body
    // refresh the same id and cause one enter.
    auto* tank = body->entity().GetComponent<NetTankBody>();
    if (!tank || !tank->enabled() || !CheckTankCanTrigger(*tank)) return;
    const uint32_t id = tank->netId();
    if (auto it = tanks.find(id); it != tanks.end()) {
        it->second = true;
        return;
    }
    // Stored before the handler runs, so Inside() already answers true within OnTankEnter.
    tanks[id] = true;
    OnTankEnter(*tank);
    if (disableAfterEnter) {
        triggered = true;
        startTime = 0;
        RpcDisableMesh();
        ShowRender(false);
        if (enterSound) enterSound->Play();
    }
}

// Without resetAfterTimeFinished the clock does not run and `triggered` stays set. Otherwise the
// detector returns in the first frame whose summed time exceeds timeDuration, and is then moved if
// ifResetPosition is set.
void NetTankEnterDetector::Update() {
    if (!isServer() || !triggered || !resetAfterTimeFinished) return;
    startTime += engine::Time::deltaTime();
    if (startTime <= timeDuration) return;
    triggered = false;
    ShowRender(true);
    RpcResetDetector();
    if (ifResetPosition) ResetPosition();
}

void NetTankEnterDetector::ResetPosition() {
    if (!netcode::CheckServerActive("void NetTankEnterDetector::ResetPosition()")) return;
    // A draw of 0 gives 130, 0.5 gives 150, and values just below 1 approach 170.
    const float x = kMapCentre + (BattleRandom::value() * 2 - 1) * kResetSpread;
    const float z = kMapCentre + (BattleRandom::value() * 2 - 1) * kResetSpread;
    engine::RaycastHit hit;
    auto& physics = entity().world().Service<engine::PhysicsWorld>();
    // A box of no size is a ray; with no hit the point stays the origin, as
    // the sweep leaves it.
    physics.Raycast({x, kResetHeight, z}, -transform().up(), std::numeric_limits<float>::infinity(),
                    engine::LayerMask::kEverything, engine::QueryTriggerInteraction::UseGlobal, &hit);
    // Lifts the object half a unit above the point the ray struck.
    const engine::Vector3 position = hit.point + engine::Vector3{0, 0.5f, 0};
    transform().SetPosition(position);
    RpcResetPosition(position);
}

void NetTankEnterDetector::ShowRender(bool show) {
    if (render) render->SetEnabled(show);
}

void NetTankEnterDetector::RpcResetPosition(const engine::Vector3& p) {
    SendRpc(kRpcResetPosition, netcode::Channels::Reliable, p);
}
void NetTankEnterDetector::RpcResetDetector() { SendRpc(kRpcResetDetector, netcode::Channels::Reliable); }
void NetTankEnterDetector::RpcDisableMesh() { SendRpc(kRpcDisableMesh, netcode::Channels::Reliable); }

// Needs no server check: on a host it only repeats the position that ResetPosition has already
// set.
void NetTankEnterDetector::UserCode_RpcResetPosition(engine::Vector3 p) { transform().SetPosition(p); }
void NetTankEnterDetector::UserCode_RpcResetDetector() {
    if (!isServer()) ShowRender(true);
}
// The server hid the mesh and played the sound in OnTriggerStay, so without the early return a
// host would play it twice.
void NetTankEnterDetector::UserCode_RpcDisableMesh() {
    if (isServer()) return;
    ShowRender(false);
    if (enterSound) enterSound->Play();
}

void RegisterNetTankEnterDetectorTypes() {
    engine::ComponentRegistry::Register<NetTankEnterDetector>("NetTankEnterDetector")
        .Field("disableAfterEnter", &NetTankEnterDetector::disableAfterEnter)
        .Field("timeDuration", &NetTankEnterDetector::timeDuration)
        .Field("resetAfterTimeFinished", &NetTankEnterDetector::resetAfterTimeFinished)
        .Field("ifResetPosition", &NetTankEnterDetector::ifResetPosition)
        .Field("render", &NetTankEnterDetector::render)
        .Field("enterSound", &NetTankEnterDetector::enterSound);
    // The class and method names here must match those passed to IdOf at the top, as calls are
    // sent under those ids.
    netcode::RemoteCalls::RegisterRpc("NetTankEnterDetector", "RpcResetPosition",
                                      &NetTankEnterDetector::UserCode_RpcResetPosition);
    netcode::RemoteCalls::RegisterRpc("NetTankEnterDetector", "RpcResetDetector",
                                      &NetTankEnterDetector::UserCode_RpcResetDetector);
    netcode::RemoteCalls::RegisterRpc("NetTankEnterDetector", "RpcDisableMesh",
                                      &NetTankEnterDetector::UserCode_RpcDisableMesh);
}

}  // namespace game
