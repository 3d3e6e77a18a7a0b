/*
 * Fires one shell at Config::FastShellSpeed in place of the base shot.
 */
#include "roster/e6/E6Turret.h"

#include "combat/fx/BaseFX.h"
#include "framework/core/Config.h"
#include "roster/common/TurretShots.h"

namespace game {
void E6Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    // Aiming comes first because SendShell takes the shell's direction from the muzzle as it
    // stands.
    RotateGunTowards(targetPos);
    TurretShots::SendShell(*this, gunRoot.get(), shellOriginRoot.get(), Config::FastShellSpeed, shellDamage);
}

void RegisterE6TurretTypes() { BaseTurret::Fields(engine::ComponentRegistry::Register<E6Turret>("E6Turret")); }

}  // namespace game
