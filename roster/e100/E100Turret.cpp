/*
 * Adds two delayed barrels to the base shot on two separate timelines. Effects wait the plain
 * interval, while the server's shells wait ServerDelay, because their stamp already includes the
 * turret frame delay.
 */
#include "roster/e100/E100Turret.h"

#include "framework/core/Config.h"
#include "roster/common/TurretShots.h"

namespace game {
void E100Turret::RotateGunTowards(const engine::Vector3& point) {
    BaseTurret::RotateGunTowards(point);
    if (!gunRoot) return;
    // The base call has to come first, since it poses the main gun whose rotation is copied here.
    if (secondGunRoot) secondGunRoot->SetRotation(gunRoot->rotation());
    if (thirdGunRoot) thirdGunRoot->SetRotation(gunRoot->rotation());
}

void E100Turret::TurretFX(const engine::Vector3& targetPos) {
    BaseTurret::TurretFX(targetPos);
    DelayAction(kBarrelInterval, [this] {
        if (secondFireFX) secondFireFX->StartFX();
    });
    DelayAction(2 * kBarrelInterval, [this] {
        if (thirdFireFX) thirdFireFX->StartFX();
    });
}

void E100Turret::FireAt(const engine::Vector3& targetPos) {
    BaseTurret::FireAt(targetPos);
    DelayAction(TurretShots::ServerDelay(kBarrelInterval), [this] {
        CheckAndLockTarget();
        TurretShots::SendShell(*this, secondGunRoot.get(), secondShellOriginRoot.get(), Config::ShellSpeed,
                               shellDamage);
    });
    // With a 0.02 s step and a frame delay of 5, for example, the two shells would wait 0.09 s and
    // 0.29 s.
    DelayAction(TurretShots::ServerDelay(2 * kBarrelInterval), [this] {
        CheckAndLockTarget();
        TurretShots::SendShell(*this, thirdGunRoot.get(), thirdShellOriginRoot.get(), Config::ShellSpeed, shellDamage);
    });
}

void RegisterE100TurretTypes() { E100Turret::Fields(engine::ComponentRegistry::Register<E100Turret>("E100Turret")); }

}  // namespace game
