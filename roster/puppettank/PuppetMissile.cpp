/*
 * Flies the missile by forces in the fixed step, with its sideways input taken from the tank that
 * fired it. On the server InitMissile subscribes to the tank's moves, and OnPuppetTankBodyMove
 * turns a move into a stamped sample that it stores and sends. The client handler writes the same
 * two fields, so InFixedUpdateControl reads them without caring which side filled them.
 * DisableAfterExplosion drops the subscription and the sample before the object flies again.
 */
#include "roster/puppettank/PuppetMissile.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "roster/puppettank/PuppetTank.h"

namespace game {
namespace {
using engine::Vector3;
}  // namespace

const netcode::RemoteCallId PuppetMissile::kRpcSyncPuppetControl =
    netcode::RemoteCalls::IdOf("PuppetMissile", "RpcSyncPuppetControl");

void PuppetMissile::InitMissile(const Vector3& originP, const Vector3& velo, const Vector3& targetP) {
    targetPosition = targetP;
    ifLuanched = true;
    const engine::Quaternion rot = engine::Quaternion::LookRotation(velo);
    transform().SetPositionAndRotation(originP, rot);
    if (engine::Rigidbody* body = rigidBody.get()) {
        body->SetPosition(originP);
        body->SetRotation(rot);
        body->SetVelocity(velo);
        body->SetAngularVelocity(Vector3::zero);
    }
    FlyerExplosionObject::Init();
    cachedHoriVec = engine::Vector2::zero;
    moveSub_.Reset();
    puppetTankBody.Reset();
    // Clients stop here and wait for samples. On the server damageSource must already be set,
    // since without a PuppetTank on it the missile flies unsteered.
    if (!ServerActive()) return;
    engine::Entity* source = damageSource.get();
    PuppetTank* tank = source ? source->GetComponent<PuppetTank>() : nullptr;
    if (!tank) return;
    puppetTankBody = tank;
    moveSub_ = tank->onMove.Subscribe([this](engine::Vector2 d, bool f) { OnPuppetTankBodyMove(d, f); });
}

// The stamp doubles as the sampling limit: a move taken at frame 100 sets it to 110, moves up to
// frame 110 are ignored, and frame 111 takes the next one.
void PuppetMissile::OnPuppetTankBodyMove(engine::Vector2 direction, bool forward) {
    const int32_t now = NetFrame::CurrentFrame();
    if (puppetControlFrame >= now) return;
    puppetControlFrame = now + kSampleWindow;
    const engine::Vector2 sample = forward ? direction : -direction;
    puppetHorizontalVec = sample;
    RpcSyncPuppetControl(sample, puppetControlFrame);
}

void PuppetMissile::RpcSyncPuppetControl(engine::Vector2 sample, int32_t frame) {
    SendRpc(kRpcSyncPuppetControl, netcode::Channels::Unreliable, sample, frame);
}

// With 110 in force, a sample stamped 99 differs by 11 and is dropped, while 121 differs by -11
// and replaces it.
void PuppetMissile::UserCode_RpcSyncPuppetControl(engine::Vector2 sample, int32_t frame) {
    if (ServerActive()) return;                                        // the server took the sample itself
    if (!std::isfinite(sample.x) || !std::isfinite(sample.y)) return;  // would wreck the flight
    // An overtaken sample is older than the one in force (stamps wrap).
    if (static_cast<int32_t>(static_cast<uint32_t>(puppetControlFrame) - static_cast<uint32_t>(frame)) > 0) return;
    puppetHorizontalVec = sample;
    puppetControlFrame = frame;
}

void PuppetMissile::InFixedUpdateControl() {
    engine::Rigidbody* body = rigidBody.get();
    if (!body) return;
    const Vector3 velocity = body->velocity();
    // A missile almost at rest has no usable heading, so it keeps its last rotation.
    if (velocity.sqrMagnitude() > 1e-12f) {
        const engine::Quaternion rot = engine::Quaternion::LookRotation(velocity, transform().up());
        transform().SetRotation(rot);
        body->SetRotation(rot);
    }
    const Vector3 up = transform().up();
    const Vector3 right = transform().right();
    const Vector3 toTarget = (targetPosition - transform().position()).normalized();

    engine::Vector2 s = cachedHoriVec;
    if (puppetControlFrame >= NetFrame::CurrentFrame()) {
        s = puppetHorizontalVec;
        cachedHoriVec = s;
    }
    const Vector3 h = Vector3(s.x, 0, s.y).normalized();
    const float speed = velocity.magnitude();
    // The force is in the missile's own axes: right, up, forward. At 6 m/s a sample pointing fully
    // right gives 1 * 0.5 * 6 = 3 m/s² sideways, and one along the nose gives none.
    body->AddRelativeForce(Vector3(Vector3::Dot(h, right) * kSteerPerSpeed * speed,
                                   Vector3::Dot(toTarget, up) * kClimbThrust, kForwardThrust),
                           engine::ForceMode::Acceleration);
}

void PuppetMissile::DisableAfterExplosion() {
    BaseMissile::DisableAfterExplosion();
    ifLuanched = false;
    moveSub_.Reset();
    puppetTankBody.Reset();
    // A pooled missile's next flight starts without this one's steering.
    puppetHorizontalVec = engine::Vector2::zero;
    // A stamp left from the last flight could make the server ignore the first moves of the next
    // one.
    puppetControlFrame = 0;
}

void RegisterPuppetMissileTypes() {
    PuppetMissile::Fields(engine::ComponentRegistry::Register<PuppetMissile>("PuppetMissile"));
    netcode::RemoteCalls::RegisterRpc("PuppetMissile", "RpcSyncPuppetControl",
                                      &PuppetMissile::UserCode_RpcSyncPuppetControl);
}

}  // namespace game
