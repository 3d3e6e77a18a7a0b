#pragma once
// What a weapon does when it hits: the turret's shell damage, each
// projectile's copy of it, each skill's own. A record is applied either to
// the one life object it struck (MakeDamage) or over an area
// (MakeRangeExplosion), which finds its victims by range and line of sight,
// heals the attacker's allies, steals life and pushes bodies.
//
// Applying a record anywhere is safe: the life objects take damage and heals
// only where the server is active, so on a client the damage dealt is 0.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace engine {
class Entity;
}

namespace game {

class BaseLifeObject;

class Damage {
public:
    // Copies every field.
    Damage Clone() const { return *this; }
    // A copy that is always critical.
    Damage CloneForceCirt() const;
    // A copy with damage and extraDamage scaled, truncated towards zero.
    Damage Clone(float damageMulti) const;

    // A direct hit on targetLO; hurtSelf lets a source hit its own entity.
    void MakeDamage(BaseLifeObject* targetLO, engine::Entity* damageSource, bool hurtSelf);
    void ApplyDamageToLifeObject(BaseLifeObject* targetLO, engine::Entity* damageSource, bool hurtSelf);
    // An explosion at explosionPos: hitLO (the object struck, if any) and
    // every live object within range that the blast can see. Returns them,
    // hitLO first.
    std::vector<engine::Handle<BaseLifeObject>> MakeRangeExplosion(BaseLifeObject* hitLO,
                                                                   const engine::Vector3& explosionPos,
                                                                   engine::Entity* damageSource);

    // base damage
    int32_t damage = 1000;            // the tank's damage property
    int32_t ap = 0;                   // armour penetration of the weapon
    float extraPerMultiply = 1;       // on extraPerDamage (skills scale it)
    float extraCritRateMultiply = 1;  // on the critical chance
    float extraCritRate = 0;          // percent points (skills)

    // area
    bool isAreaDamage = false;
    float range = 4;        // metres
    float range_force = 8;  // velocity change given to area victims
    bool ifAddForce = true;

    // shell level
    int32_t extraDamage = 0;
    int32_t extraPerDamage = 0;  // percent
    int32_t critRate = 0;        // percent
    int32_t extraAP = 0;
    int32_t maxAP = 0;     // a speed-dependent shell turns it into extraAP when it explodes
    int32_t suckRate = 0;  // life steal, percent of the damage dealt

    // kinds
    bool isRealDamage = false;      // no bounce, armour, critical or blast
    bool isHitCrit = false;         // in an area explosion, the object struck takes a forced critical
    bool isCapped = false;          // cannot bounce
    bool isHEAT = false;            // bonus for penetration beyond the armour
    bool isHESH = false;            // armour factor from the armour left after penetration
    bool isRocketAssisted = false;  // keeps accelerating in flight
    bool isFinStabilized = false;   // ignores pushes of force fields
    // Above 0: the attacker's allies are healed by this share of
    // (damage + extraDamage) instead of being hurt.
    float addAllyHpPer = 0;
    float upwardsModifier = 3;
    float explosionForce = 8;
    // The projectile or skill carrying the record: a tank with directional
    // armour reads where the hit came from.
    engine::Handle<engine::Transform> holderTrans;
};

// The template form: an object of the fields by name (holderTrans is set at
// run time only); a missing key keeps the field's default.
void to_json(nlohmann::json& j, const Damage& d);
void from_json(const nlohmann::json& j, Damage& d);

}  // namespace game
