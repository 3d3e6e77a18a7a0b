/*
 * A launch zeroes both bonus rates after the base set-up, and passing a shield writes them as
 * fixed values, so a repeated call cannot add them up.
 */
#include "combat/projectiles/ShieldBoostShell.h"

namespace game {
void ShieldBoostShell::InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) {
    BaseTankShell::InitTankShell(pos, velo);
    onThroughTriggered_ = false;
    damage.extraCritRate = 0;
    damage.suckRate = 0;
}

void ShieldBoostShell::OnThroughShield(BaseShieldCollider*) {
    damage.extraCritRate = EXTRA_CRIT_RATE;
    damage.suckRate = SUCK_RATE;
}

void RegisterShieldBoostShellTypes() {
    BaseTankShell::Fields(engine::ComponentRegistry::Register<ShieldBoostShell>("ShieldBoostShell"));
}

}  // namespace game
