/*
 * Turns a projectile's explosion into damage and, for tanks that die of it, into a turret thrown
 * along a parabola. Resolve deals the damage through Blast or to the cached contact and hands the
 * kills to the caller's knockOff. That callback leads back to SerThrow, which plans with
 * PlanFlight and passes a landing point and duration to throwTurret. ControlTurret carries out the
 * throw from those two values alone, so a peer needs no planning of its own. The functions keep no
 * state between calls.
 */
#include "roster/armadatank/GuillotineKnockOff.h"

#include <cmath>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/FlyOffedTurret.h"
#include "combat/projectiles/ExplosionObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/tools/TTool.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game::GuillotineKnockOff {

std::vector<engine::Handle<BaseLifeObject>> Blast(ExplosionObject& projectile, const Damage& flight, bool push) {
    const engine::Vector3 centre = projectile.transform().position();
    std::vector<engine::Handle<BaseLifeObject>> reached;
    // Squared distances avoid a root: an offset of (3, 0, 2) gives 13, below 16, and is reached;
    // (4, 0, 0) gives 16 and is not. No damage is dealt until this walk over the alive list has
    // ended.
    for (const auto& lo : BaseLifeObject::GetAlivedLifeObjects())
        if (lo && (lo->transform().position() - centre).sqrMagnitude() < kBlastRange * kBlastRange)
            reached.push_back(lo);
    std::vector<engine::Handle<BaseLifeObject>> killed;
    for (const auto& h : reached) {
        BaseLifeObject* lo = h.get();
        // Tested again because damage to an earlier target may have destroyed this one.
        if (!lo) continue;
        lo->ImplementDamage(flight, projectile.damageSource.get());
        if (lo->CurrentHealth() <= 0) killed.push_back(h);
        // The push radius of 9 m exceeds the 4 m reach, so a body near the rim still lies well
        // inside it.
        if (push && lo->CanBeAddRangeExplosionForce())
            if (auto* body = lo->GetComponent<engine::Rigidbody>())
                body->AddExplosionForce(kPushAcceleration, centre, kPushRadius, kPushUpwardsModifier,
                                        engine::ForceMode::Acceleration);
    }
    if (const auto& shake = CombatHooks::Registry().shakeCamera) shake(engine::World::Current());
    return killed;
}

void Resolve(ExplosionObject& projectile, const Damage& flight, bool push, bool knockOnDirectHit,
             const std::function<void(engine::Entity*)>& knockOff) {
    const auto* role = projectile.entity().world().FindService<netcode::NetworkServer>();
    // A world without the server service counts as a client: damage is still applied, but knockOff
    // is not called.
    const bool server = role && role->active();
    if (flight.isAreaDamage) {
        for (const auto& killed : Blast(projectile, flight, push))
            if (killed && server) knockOff(&killed->entity());
        return;
    }
    const auto& hit = projectile.cacheCollision;
    BaseLifeObject* lo = hit && hit->collider ? hit->collider->GetComponentInParent<BaseLifeObject>() : nullptr;
    if (!lo) return;
    // Health before the hit tells a kill from a hit on a wreck: 30 then 0 knocks the turret off, 0
    // then 0 does not.
    const bool wasAlive = lo->CurrentHealth() > 0;
    lo->ImplementDamage(flight, projectile.damageSource.get());
    if (knockOnDirectHit && server && wasAlive && lo->CurrentHealth() <= 0) knockOff(&lo->entity());
}

void SerThrow(ExplosionObject& projectile, engine::Entity* go, float sideSpeed,
              const std::function<void(engine::Entity*, const engine::Vector3&, float)>& throwTurret) {
    const auto flight = PlanFlight(go, projectile.transform().position(), sideSpeed);
    if (flight) throwTurret(go, flight->landing, flight->duration);
}

engine::Vector3 LaunchVelocity(const engine::Vector3& from, const engine::Vector3& turretPos, float sideSpeed) {
    // The vertical part is dropped after normalising: a turret straight
    // above the blast is thrown almost straight up.
    const engine::Vector3 u = (turretPos - from).normalized();
    // A turret 3 m aside and 4 m above the blast gives u = (0.6, 0.8, 0), so at side speed 6 it
    // starts at (3.6, 20, 0).
    return {u.x * sideSpeed, kUpSpeed, u.z * sideSpeed};
}

std::optional<Flight> PlanFlight(engine::Entity* go, const engine::Vector3& from, float sideSpeed) {
    BaseTurret* t = go ? go->GetComponentInChildren<BaseTurret>() : nullptr;
    if (!t || !t->Separable()) return std::nullopt;
    const engine::Vector3 start = t->transform().position();
    const engine::Vector3 v = LaunchVelocity(from, start, sideSpeed);
    Flight f;
    // The parabola is tested against the Default layer only, so colliders on other layers do not
    // end it.
    f.landing =
        TTool::GetParabolaLineHitPoint(start, v, engine::Physics::gravity().y, engine::LayerMask::GetMask({"Default"}));
    f.duration = TTool::GetParabolaPositionTime(start, f.landing, v);
    // An infinite or NaN time becomes 0, so the duration handed on to the peers is finite.
    if (!std::isfinite(f.duration)) f.duration = 0;
    return f;
}

void ControlTurret(engine::Entity* go, const engine::Vector3& landing, float duration) {
    BaseTurret* t = go ? go->GetComponentInChildren<BaseTurret>() : nullptr;
    if (!t) return;
    // Passing true keeps the world pose, so the flight starts where the turret stood on the tank.
    t->transform().SetParent(nullptr, true);
    t->SetNetTurret(nullptr);
    t->lockLO = {};
    t->OnRemoveFromTankBody();
    auto* flying = t->entity().AddComponent<FlyOffedTurret>();
    // Set before Init, and read from the tank, not from the turret that has just left it.
    if (auto* id = go->GetComponent<netcode::NetworkIdentity>()) flying->flyOffId = id->netId();
    flying->Init(landing, duration);
}

}  // namespace game::GuillotineKnockOff
