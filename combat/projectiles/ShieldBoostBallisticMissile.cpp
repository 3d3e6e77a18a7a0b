/*
 * Raises the missile's extra crit rate and ally HP share when it hits a shield, for the rest of
 * that flight.
 */
#include "combat/projectiles/ShieldBoostBallisticMissile.h"

#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
void ShieldBoostBallisticMissile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                                              const engine::Vector3& targetP) {
    BallisticMissile::InitMissile(originP, velo, targetP);
    // Cleared at each launch, so a boost from an earlier flight does not carry over.
    damage.extraCritRate = 0;
    damage.addAllyHpPer = 0;
}

void ShieldBoostBallisticMissile::OnHitShield(BaseShieldCollider* /*shield*/) {
    // Assigned, not added: a second shield does not stack the boost.
    damage.extraCritRate = kBoostCritRate;
    damage.addAllyHpPer = kBoostAllyHpPer;
}

void RegisterShieldBoostBallisticMissileTypes() {
    BallisticMissile::Fields(
        engine::ComponentRegistry::Register<ShieldBoostBallisticMissile>("ShieldBoostBallisticMissile"));
}

}  // namespace game
