/*
 * Carries one Damage record to a single life object or to whatever a blast reaches. Both paths
 * heal allies instead of hurting them when addAllyHpPer is positive, otherwise pass the record to
 * the victim's ImplementDamage and return part of the health taken to the attacker through
 * suckRate. A blast fixes its victim list before hurting anyone, then pushes loose scenery and
 * finally sets off map explosives, which may start further blasts. The record's JSON form comes
 * from one field list shared by reading and writing.
 */
#include "combat/life/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/physics/SceneRigidObject.h"
#include "combat/projectiles/NetTriggerExplosionObject.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Config.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// Casting an out-of-range float to an integer is undefined, so NaN becomes 0 and the rest is
// clamped. The upper test uses 2147483648 because the largest int32 has no exact float; the lower
// bound has one, hence the strict comparison.
int32_t Truncate(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

BaseLifeObject* LifeObjectOf(engine::Entity* e) { return e ? e->GetComponent<BaseLifeObject>() : nullptr; }

// What the blast can see: the ray to a victim's centre meets nothing, or
// meets the victim's own body first.
bool InSight(const engine::Vector3& from, BaseLifeObject& target) {
    static const uint32_t mask =
        engine::LayerMask::GetMask({"Default", "ShellBound", "Tank", "TankBig", "IgnoreCameraRaycast"});
    const engine::Vector3 to = target.Center() - from;
    const float distance = to.magnitude();
    // A blast exactly at the centre counts as seen; this also keeps the division below from
    // dividing by zero.
    if (!(distance > 0)) return true;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, to / distance, hit, distance, mask)) return true;
    // A collider without a rigidbody, such as a plain wall, blocks the view. The search upwards
    // from the body lets a hit on a part of the victim count as the victim.
    engine::Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    return body && body->GetComponentInParent<BaseLifeObject>() == &target;
}

// Map explosives within the blast that it can see go off on the server; each
// one's own blast runs this again, so neighbours chain, each once. A copy of
// the list, since a chained blast walks it too.
void SetOffMapExplosives(const engine::Vector3& pos, float rangeSqr) {
    static const uint32_t mask = engine::LayerMask::GetMask({"Default", "ShellBound", "Tank", "TankBig"});
    const auto explosives = NetTriggerExplosionObject::AllObjects();
    for (const auto& x : explosives) {
        // Skipping those already exploded is what ends the recursion between neighbouring
        // explosives.
        if (!x || x->Exploded()) continue;
        const auto* server = x->entity().world().FindService<netcode::NetworkServer>();
        if (!server || !server->active()) return;
        const float distanceSqr = (x->transform().position() - pos).sqrMagnitude();
        if (distanceSqr >= rangeSqr) continue;
        const engine::Vector3 to = x->Center() - pos;
        engine::RaycastHit hit;
        const bool blocked = to.magnitude() > 0 &&
                             engine::Physics::Raycast(pos, to.normalized(), hit, std::sqrt(distanceSqr), mask) &&
                             !(hit.collider && &hit.collider->entity() == &x->entity());
        if (!blocked) x->SerTriggerExplosion();
    }
}

// The names here double as the JSON keys, so renaming a field changes the stored format, and a
// field left out is neither written nor read.
#define GAME_DAMAGE_FIELDS(X) \
    X(damage) \
    X(ap) \
    X(extraPerMultiply) \
    X(extraCritRateMultiply) \
    X(extraCritRate) \
    X(isAreaDamage) \
    X(range) \
    X(range_force) \
    X(ifAddForce) \
    X(extraDamage) \
    X(extraPerDamage) \
    X(critRate) \
    X(extraAP) \
    X(maxAP) \
    X(suckRate) \
    X(isRealDamage) \
    X(isHitCrit) \
    X(isCapped) \
    X(isHEAT) \
    X(isHESH) \
    X(isRocketAssisted) \
    X(isFinStabilized) \
    X(addAllyHpPer) \
    X(upwardsModifier) \
    X(explosionForce)

}  // namespace

void to_json(nlohmann::json& j, const Damage& d) {
    j = nlohmann::json::object();
#define GAME_DAMAGE_TO_JSON(f) j[#f] = d.f;
    GAME_DAMAGE_FIELDS(GAME_DAMAGE_TO_JSON)
#undef GAME_DAMAGE_TO_JSON
}

void from_json(const nlohmann::json& j, Damage& d) {
// A missing key leaves the field as it was, so partial JSON overrides only what it names.
#define GAME_DAMAGE_FROM_JSON(f) \
    if (const auto it = j.find(#f); it != j.end()) it->get_to(d.f);
    GAME_DAMAGE_FIELDS(GAME_DAMAGE_FROM_JSON)
#undef GAME_DAMAGE_FROM_JSON
}

Damage Damage::CloneForceCirt() const {
    Damage d = *this;
    d.critRate = 100;
    return d;
}

// Scales the two flat amounts only, dropping fractions: 125 at 0.5 gives 62. Percentages, rates
// and ranges stay as they are.
Damage Damage::Clone(float damageMulti) const {
    Damage d = *this;
    d.damage = Truncate(static_cast<float>(damage) * damageMulti);
    d.extraDamage = Truncate(static_cast<float>(extraDamage) * damageMulti);
    return d;
}

void Damage::MakeDamage(BaseLifeObject* targetLO, engine::Entity* damageSource, bool hurtSelf) {
    ApplyDamageToLifeObject(targetLO, damageSource, hurtSelf);
}

void Damage::ApplyDamageToLifeObject(BaseLifeObject* targetLO, engine::Entity* damageSource, bool hurtSelf) {
    if (!targetLO) return;
    BaseLifeObject* attacker = LifeObjectOf(damageSource);
    // Healing comes before the self-hit test, so hurtSelf has no say in it. The sum is widened to
    // 64 bits against overflow: 200 + 50 at a factor of 0.5 heals 125.
    if (addAllyHpPer > 0 && attacker && attacker->IsAlly(targetLO)) {
        targetLO->AddHealth(Truncate(addAllyHpPer * static_cast<float>(int64_t{damage} + extraDamage)));
        return;
    }
    if (damageSource && &targetLO->entity() == damageSource && !hurtSelf) return;
    const int32_t dealt = targetLO->ImplementDamage(*this, damageSource);
    // Based on the health really taken: 250 taken at a suckRate of 20 returns 50. Off the server
    // ImplementDamage gives 0, so nothing is returned.
    if (suckRate > 0 && attacker) attacker->AddHealth(static_cast<int32_t>(int64_t{dealt} * suckRate / 100));
}

std::vector<engine::Handle<BaseLifeObject>> Damage::MakeRangeExplosion(BaseLifeObject* hitLO,
                                                                       const engine::Vector3& explosionPos,
                                                                       engine::Entity* damageSource) {
    std::vector<engine::Handle<BaseLifeObject>> victims;
    // The object hit directly goes first and skips the range and sight tests; the search below
    // keeps it from being hurt twice.
    if (hitLO) victims.emplace_back(hitLO);
    const float rangeSqr = range * range;
    for (const auto& x : BaseLifeObject::GetAlivedLifeObjects()) {
        // Squared distances avoid a root; an object exactly at the range is outside.
        if ((x->transform().position() - explosionPos).sqrMagnitude() >= rangeSqr) continue;
        if (std::find(victims.begin(), victims.end(), x) != victims.end()) continue;
        if (InSight(explosionPos, *x)) victims.push_back(x);
    }

    BaseLifeObject* attacker = LifeObjectOf(damageSource);
    for (const auto& v : victims) {
        // An earlier victim's damage may have destroyed this one.
        if (!v) continue;
        if (addAllyHpPer > 0 && attacker && attacker->IsAlly(v.get())) {
            v->AddHealth(Truncate(addAllyHpPer * static_cast<float>(int64_t{damage} + extraDamage)));
            continue;
        }
        // A critical direct hit is forced on the struck object alone, through a copy; the others
        // draw on the unchanged record.
        const bool forcedCrit = v.get() == hitLO && isHitCrit;
        const int32_t dealt = v->ImplementDamage(forcedCrit ? CloneForceCirt() : *this, damageSource);
        // Hurting oneself returns nothing. With 250 taken at a suckRate of 15, the whole step
        // gives 37 and the third of it 12.
        if (suckRate > 0 && attacker && v.get() != attacker)
            // Whole percent first, as every peer computes it: the integer step is the rule.
            attacker->AddHealth(Truncate(static_cast<float>(int64_t{dealt} * suckRate / 100) *
                                         0.33f));  // NOLINT(bugprone-integer-division)
        if (range_force > 0 && v->CanBeAddRangeExplosionForce()) {
            if (engine::Rigidbody* body = v->GetComponent<engine::Rigidbody>())
                body->AddExplosionForce(range_force, explosionPos, range, 3.0f, engine::ForceMode::VelocityChange);
        }
    }

    // Loose scenery takes its own push; a copy, since a push may end an object's list entry.
    if (range_force > 0) {
        const auto rigs = SceneRigidObject::AllObjects();
        for (const auto& rig : rigs)
            if (rig) rig->AddExplosionForce(explosionPos);
    }

    // Comes last because a chained blast runs this whole method again, after this one's victims
    // have been dealt with.
    SetOffMapExplosives(explosionPos, rangeSqr);

    if (Config::instance().activateFX) {
        if (const auto& shake = CombatHooks::Registry().shakeCamera) shake(engine::World::Current());
    }
    return victims;
}

}  // namespace game
