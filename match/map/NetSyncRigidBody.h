#pragma once
// Keeps a loose physics body of the map (a crate, a barrel, a tube) in step
// on every peer. The server simulates the body and sends snapshots of its
// physics state, stamped with the server's frame; the clients overwrite their
// own body with each one that is not older than the last they applied,
// without smoothing, and let their physics move it on between snapshots. A snapshot
// goes out when the body starts or stops touching something and, while it is
// awake and touching, every `syncFrameInterval` physics steps: a body flying
// freely or lying asleep costs nothing on the wire.
#include <cstdint>
#include <vector>

#include "combat/net/FrameMovementElement.h"
#include "engine/core/Object.h"
#include "framework/core/BaseNetworkBehaviour.h"
#include "netcode/objects/RemoteCalls.h"

namespace engine {
class Collider;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class NetSyncRigidBody : public BaseNetworkBehaviour {
public:
    // The body on the same entity, looked up once.
    engine::Rigidbody* RigidBody();
    // Whether the body still touches a live collider; drops the entries of
    // colliders that were destroyed, disabled or deactivated on the way.
    bool HasCollision();

    // Each physics step on every peer; only the server sends.
    void FixedUpdateCheckState();
    // Server only: a snapshot of the body now.
    void SyncMovement();
    // Sends a snapshot at once when this peer is the server.
    void OnShouldUpdateState();

    // client call, unreliable: the next snapshot replaces a lost one
    void RpcSyncMovemnt(const PhysicMovement& pm, int32_t frame);
    void UserCode_RpcSyncMovemnt(PhysicMovement pm, int32_t frame);
    static const netcode::RemoteCallId kRpcSyncMovemnt;

    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

    // settings (template data)
    int32_t syncFrameInterval = 4;

    // state
    std::vector<engine::Handle<engine::Collider>> collisionInfos;  // one entry per contact start
    bool lastFrameHasCollision = true;
    int32_t syncCount = 0;
    int32_t sentSnapshots = 0;  // by this peer's server role, for the wire budget

private:
    engine::Handle<engine::Rigidbody> rigidBody_;
    bool rigidBodyLooked_ = false;
    // the stamp of the last snapshot applied on this client
    bool appliedSnapshot_ = false;
    int32_t appliedFrame_ = 0;
};

}  // namespace game
