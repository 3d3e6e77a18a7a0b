/*
 * Takes a missile from impact to its final explosion. A collision either explodes it or calls
 * Plant, which freezes the body, plays the planting animation and starts the routine that fires
 * the beams and then explodes. Meanwhile LateUpdate keeps rolling the missile toward the hull of
 * damageSource, which the server sends to the clients. InitMissile and DisableAfterExplosion reset
 * the planted state, so that a pooled missile starts its next flight fresh.
 */
#include "roster/t2/T2Missile.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"

namespace game {
const netcode::RemoteCallId T2Missile::kRpcSetLookAtTarget =
    netcode::RemoteCalls::IdOf("T2Missile", "RpcSetLookAtTarget");

void T2Missile::Start() {
    BallisticMissile::Start();
    if (!transAnimation.ani) transAnimation.ani = GetComponentInChildren<engine::Animation>(true);
}

void T2Missile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                            const engine::Vector3& targetP) {
    StopAllCoroutines();  // a pooled missile's last beams end with its last flight
    BallisticMissile::InitMissile(originP, velo, targetP);
    // Left true, this would make the next flight ignore its collisions.
    onGround = false;
}

void T2Missile::OnCollisionEnter(const engine::Collision& collision) {
    if (OnlyTriggerOnServer() && !ServerActive()) return;
    // A planted missile ignores further contacts, so the beam routine is started once per flight.
    if (exploded || onGround) return;
    cacheCollision = collision;
    // A collider without a rigidbody counts as ground; one with a rigidbody sets the missile off
    // at once.
    if (collision.collider && collision.collider->attachedRigidbody()) {
        TriggerExplosion();
        return;
    }
    Plant(collision.contacts.empty() ? engine::Vector3::up : collision.contacts.front().normal);
}

void T2Missile::Plant(const engine::Vector3& contactNormal) {
    onGround = true;
    if (engine::Rigidbody* body = rigidBody.get()) {
        body->SetDetectCollisions(false);
        body->SetVelocity(engine::Vector3::zero);
        // Gravity has to go together with collision detection, or the missile would sink through
        // the ground.
        body->SetUseGravity(false);
        body->Sleep();
    }
    if (engine::Collider* c = colider.get()) c->SetEnabled(false);
    // The nose goes into the surface: on flat ground the normal (0, 1, 0) gives the forward (0,
    // -1, 0). The current up only settles the roll.
    transform().SetRotation(engine::Quaternion::LookRotation(-contactNormal, transform().up()));
    transAnimation.PlayForward();
    if (ServerActive()) SetLookAtTarget(damageSource.get());
    lookAtSelfTank = true;
    StartCoroutine(BeamsThenExplode());
}

void T2Missile::SetLookAtTarget(engine::Entity* source) { RpcSetLookAtTarget(source); }

void T2Missile::RpcSetLookAtTarget(engine::Entity* source) {
    SendRpc(kRpcSetLookAtTarget, netcode::Channels::Reliable, source);
}

void T2Missile::UserCode_RpcSetLookAtTarget(engine::Entity* source) {
    if (ServerActive()) return;  // the server knows its own source
    damageSource = source;
}

// With an animation of 1 s and the default laserDuration of 3 s, the beams open 1 s after planting
// and the explosion follows at 4 s.
engine::Routine T2Missile::BeamsThenExplode() {
    co_await engine::WaitForSeconds{transAnimation.Length()};
    const Damage flight = FlightDamage();
    for (LaserShell* beam : {leftLaser.get(), rightLaser.get()}) {
        if (!beam) continue;
        beam->damageSource = damageSource;
        // Only the amount is copied; the other settings of the beam's own damage stay as they
        // were.
        beam->damage.damage = flight.damage;
        beam->OpenLaser(laserDuration, 1);
    }
    co_await engine::WaitForSeconds{laserDuration};
    TriggerExplosion();
}

void T2Missile::LateUpdate() {
    if (!lookAtSelfTank) return;
    // Retried every frame until a tank is found, because a client may plant its missile before the
    // owner's message arrives.
    if (!lockTarget) {
        engine::Entity* source = damageSource.get();
        NetTankBody* tank = source ? source->GetComponent<NetTankBody>() : nullptr;
        if (tank) lockTarget = tank->BodyTransform() ? tank->BodyTransform() : &tank->transform();
        if (!lockTarget) return;
    }
    // Turn about the own axis only: up along the part of the way to the hull
    // that is square to the forward axis.
    const engine::Vector3 forward = transform().forward();
    engine::Vector3 toHull = lockTarget->position() - transform().position();
    // With forward (0, -1, 0) and a hull at offset (3, 1, 4), the dot is -1, the remainder is (3,
    // 0, 4) and the new up is (0.6, 0, 0.8).
    toHull = toHull - forward * engine::Vector3::Dot(toHull, forward);
    // A hull straight along the axis gives no direction to turn to, so the last rotation is kept.
    if (toHull.magnitude() < 1e-4f) return;
    transform().SetRotation(engine::Quaternion::LookRotation(forward, toHull.normalized()));
}

void T2Missile::LoseKinetic() {
    // In flight, or once exploded, the base handling applies; a planted missile explodes early
    // instead.
    if (!onGround || exploded) {
        BallisticMissile::LoseKinetic();
        return;
    }
    TriggerExplosion();
    // Ends the beam routine, which would otherwise open the beams or trigger the explosion again
    // later.
    StopAllCoroutines();
    CloseBeams();
}

void T2Missile::CloseBeams() {
    // The Open test lets LoseKinetic and DisableAfterExplosion both call this without closing a
    // beam twice.
    for (LaserShell* beam : {leftLaser.get(), rightLaser.get()})
        if (beam && beam->Open()) beam->CloseLaser();
}

void T2Missile::DisableAfterExplosion() {
    BallisticMissile::DisableAfterExplosion();
    CloseBeams();
    transAnimation.ResetToStart();
    lookAtSelfTank = false;
    // Dropped so that the next flight looks up its own owner's hull.
    lockTarget.Reset();
}

void RegisterT2MissileTypes() {
    T2Missile::Fields(engine::ComponentRegistry::Register<T2Missile>("T2Missile"));
    netcode::RemoteCalls::RegisterRpc("T2Missile", "RpcSetLookAtTarget", &T2Missile::UserCode_RpcSetLookAtTarget);
}

}  // namespace game
