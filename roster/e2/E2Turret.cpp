/*
 * Adds a delayed second barrel to the base shot. Its effect waits the full 0.4 s, while its shell
 * waits less, as ServerDelay takes off the frame delay already in the stamp.
 */
#include "roster/e2/E2Turret.h"

#include "framework/core/Config.h"
#include "roster/common/TurretShots.h"

namespace game {
void E2Turret::RotateGunTowards(const engine::Vector3& point) {
    BaseTurret::RotateGunTowards(point);
    // Copied after the base call, so the second barrel gets the new pose and not the previous one.
    if (secondGunRoot && gunRoot) secondGunRoot->SetRotation(gunRoot->rotation());
}

void E2Turret::TurretFX(const engine::Vector3& targetPos) {
    BaseTurret::TurretFX(targetPos);
    DelayAction(kSecondShotDelay, [this] {
        if (secondFireFX) secondFireFX->StartFX();
    });
}

void E2Turret::FireAt(const engine::Vector3& targetPos) {
    BaseTurret::FireAt(targetPos);
    DelayAction(TurretShots::ServerDelay(kSecondShotDelay), [this] {
        CheckAndLockTarget();  // the second barrel follows where the gun points now
        TurretShots::SendShell(*this, secondGunRoot.get(), secondShellOriginRoot.get(), Config::ShellSpeed,
                               shellDamage);
    });
}

void RegisterE2TurretTypes() { E2Turret::Fields(engine::ComponentRegistry::Register<E2Turret>("E2Turret")); }

}  // namespace game
