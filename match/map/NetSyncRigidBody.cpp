/*
 * Sends a body's position, rotation and velocities from the server when its contact state flips,
 * and at intervals while it stays awake and in contact. The collision callbacks keep a list of
 * touched colliders; the fixed step turns that list into a yes or no, compares it with the
 * previous step's answer and calls SyncMovement when a snapshot is due. UserCode_RpcSyncMovemnt is
 * the receiving end, which checks a snapshot's values and frame stamp before it overwrites the
 * transform and the rigidbody.
 */
#include "match/map/NetSyncRigidBody.h"

#include <string>

#include "combat/bodies/NetFrame.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/map/MapObjectInput.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
const netcode::RemoteCallId NetSyncRigidBody::kRpcSyncMovemnt =
    netcode::RemoteCalls::IdOf("NetSyncRigidBody", "RpcSyncMovemnt");

// The flag records that the search was made, not that it succeeded, so an entity without a
// rigidbody is searched only once and callers must handle null.
engine::Rigidbody* NetSyncRigidBody::RigidBody() {
    if (!rigidBodyLooked_) {
        rigidBodyLooked_ = true;
        rigidBody_ = entity().GetComponent<engine::Rigidbody>();
    }
    return rigidBody_.get();
}

void NetSyncRigidBody::OnCollisionEnter(const engine::Collision& collision) {
    collisionInfos.push_back(collision.collider);
}

// Removes one entry per exit, newest first, so a collider listed twice still counts as touching
// until its second exit.
void NetSyncRigidBody::OnCollisionExit(const engine::Collision& collision) {
    for (auto it = collisionInfos.rbegin(); it != collisionInfos.rend(); ++it) {
        if (*it == collision.collider) {
            // A reverse iterator's base() points one element past the one it refers to, hence the
            // step forward before the erase.
            collisionInfos.erase(std::next(it).base());
            return;
        }
    }
}

// Pruning works from the back and stops at the first live collider, so dead entries below it stay
// until they become the last.
bool NetSyncRigidBody::HasCollision() {
    while (!collisionInfos.empty()) {
        const engine::Collider* c = collisionInfos.back().get();
        if (c && c->enabled() && c->entity().activeInHierarchy()) return true;
        collisionInfos.pop_back();
    }
    return false;
}

void NetSyncRigidBody::FixedUpdate() { FixedUpdateCheckState(); }

// With an interval of 4, a contact change resets syncCount to 0, the next four touching steps
// raise it to 4 and the fifth sends. That step leaves the count at 1, so later sends follow every
// 4 steps. lastFrameHasCollision starts true, so a body without contact in its first step counts
// as changed.
void NetSyncRigidBody::FixedUpdateCheckState() {
    engine::Rigidbody* body = RigidBody();
    const bool touching = HasCollision();
    if (touching != lastFrameHasCollision) {
        if (isServer()) SyncMovement();
        syncCount = 0;
    } else if (body && !body->IsSleeping() && touching) {
        if (syncCount >= syncFrameInterval) {
            if (isServer()) SyncMovement();
            syncCount = 0;
        }
        ++syncCount;
    }
    lastFrameHasCollision = HasCollision();
}

void NetSyncRigidBody::SyncMovement() {
    if (!netcode::CheckServerActive("void NetSyncRigidBody::SyncMovement()")) return;
    engine::Rigidbody* body = RigidBody();
    const PhysicMovement pm(transform().position(), transform().eulerAngles(),
                            body ? body->velocity() : engine::Vector3::zero,
                            body ? body->angularVelocity() : engine::Vector3::zero);
    ++sentSnapshots;
    RpcSyncMovemnt(pm, NetFrame::CurrentFrame());
}

void NetSyncRigidBody::OnShouldUpdateState() {
    if (isServer()) SyncMovement();
}

void NetSyncRigidBody::RpcSyncMovemnt(const PhysicMovement& pm, int32_t frame) {
    SendRpc(kRpcSyncMovemnt, netcode::Channels::Unreliable, pm, frame);
}

void NetSyncRigidBody::UserCode_RpcSyncMovemnt(PhysicMovement pm, int32_t frame) {
    if (isServer()) return;  // a host keeps its own simulation
    if (!MapObjectInput::IsFinite(pm)) {
        MapObjectInput::Drop("RpcSyncMovemnt", entity(), "a snapshot with non-finite values");
        return;
    }
    // Snapshots travel unreliably and may overtake each other: one that was
    // overtaken would move the body back. Two taken in one frame both count,
    // the later one arriving last. The difference wraps with the stamps.
    const auto age = static_cast<int32_t>(static_cast<uint32_t>(appliedFrame_) - static_cast<uint32_t>(frame));
    // With 100 applied, stamp 98 gives age 2 and is dropped, while 100 and 103 give 0 and -3 and
    // pass. The flag lets the first snapshot in whatever its stamp.
    if (appliedSnapshot_ && age > 0) return;
    appliedSnapshot_ = true;
    appliedFrame_ = frame;
    transform().SetPosition(pm.position);
    transform().SetRotation(engine::Quaternion::Euler(pm.rotation));
    if (engine::Rigidbody* body = RigidBody()) {
        body->SetPosition(pm.position);
        body->SetRotation(engine::Quaternion::Euler(pm.rotation));
        body->SetVelocity(pm.velocity);
        body->SetAngularVelocity(pm.angularVelocity);
        // A sleeping body is not simulated, so without this it would not move on with the new
        // velocities.
        body->WakeUp();
    }
}

void RegisterNetSyncRigidBodyTypes() {
    engine::ComponentRegistry::Register<NetSyncRigidBody>("NetSyncRigidBody")
        .Field("syncFrameInterval", &NetSyncRigidBody::syncFrameInterval);
    netcode::RemoteCalls::RegisterRpc("NetSyncRigidBody", "RpcSyncMovemnt", &NetSyncRigidBody::UserCode_RpcSyncMovemnt);
}

}  // namespace game
