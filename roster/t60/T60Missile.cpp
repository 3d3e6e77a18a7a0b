/*
 * Puts a turning debuff on the hostile tanks that a missile has damaged, after passing over
 * victims that are gone, dead or invincible.
 */
#include "roster/t60/T60Missile.h"

#include <memory>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseBuff.h"
#include "engine/core/Entity.h"

namespace game {
void T60Missile::ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>& blos) {
    engine::Entity* from = damageSource.get();
    BaseLifeObject* source = from ? from->GetComponent<BaseLifeObject>() : nullptr;
    for (const auto& handle : blos) {
        BaseLifeObject* victim = handle.get();
        // The handle is tested first, as a victim may have been destroyed by the hit.
        if (!victim || victim->CurrentHealth() <= 0 || victim->invincible()) continue;
        // If the damage source is gone or has no life object, hostility cannot be tested and the
        // victim is still debuffed.
        if (source && !source->IsHostile(victim)) continue;
        // A T60's own property turns the debuff away.
        if (auto* tank = dynamic_cast<NetTankBody*>(victim))
            tank->BuffRotateThreshold().AddBuff(
                std::make_unique<RotateLimitBuff>(kTurnCut, 0.0f, kDebuffDuration, false, true));
    }
}

void RegisterT60MissileTypes() { HomingMissile::Fields(engine::ComponentRegistry::Register<T60Missile>("T60Missile")); }

}  // namespace game
