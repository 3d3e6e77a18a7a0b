/*
 * Resolves the missile as a plain explosion and filters the life objects it reached down to the
 * tanks that get the slowing buff.
 */
#include "roster/t1500/IceCreamMissile.h"

#include <memory>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseBuff.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"

namespace game {
// Naming ExplosionObject skips any override of this step in the classes between.
void IceCreamMissile::ApplyTriggerExplosion() { ExplosionObject::ApplyTriggerExplosion(); }

void IceCreamMissile::ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>& blos) {
    engine::Entity* source = damageSource.get();
    const BaseLifeObject* shooter = source ? source->GetComponent<BaseLifeObject>() : nullptr;
    for (const auto& h : blos) {
        BaseLifeObject* lo = h.get();
        if (!lo || lo->CurrentHealth() <= 0 || lo->invincible()) continue;
        // With no source, or a source without a life object, the side test is skipped and tanks of
        // either side are slowed.
        if (shooter && !shooter->IsHostile(lo)) continue;
        auto* tank = dynamic_cast<NetTankBody*>(lo);
        if (!tank) continue;
        tank->BuffSpeed().AddBuff(std::make_unique<SpeedBuff>(kSlowPercent, 0.0f, kSlowDuration, false, true));
    }
}

void RegisterIceCreamMissileTypes() {
    BallisticMissile::Fields(engine::ComponentRegistry::Register<IceCreamMissile>("IceCreamMissile"));
}

}  // namespace game
