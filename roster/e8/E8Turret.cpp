/*
 * Sweeps a three-shell burst from left of the target, through it, to the right. FireAt and
 * FireNextShell send the shells, while TurretFX and PlayNextEffect show the sweep; each pair keeps
 * its own counter and stored direction.
 */
#include "roster/e8/E8Turret.h"

#include "combat/fx/BaseFX.h"
#include "combat/net/Xtension.h"
#include "framework/core/Config.h"
#include "roster/common/TurretShots.h"

namespace game {
void E8Turret::Start() {
    BaseTurret::Start();
    if (!rotateGunAnimation.ani) rotateGunAnimation.ani = GetComponentInChildren<engine::Animation>(true);
}

void E8Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    fireCount = 0;
    // Kept relative to the turret, so later shells keep their heading while the tank moves. The
    // fixed length makes the side offset give the same spread angle at any range.
    relativePos = (targetPos - transform().position()).normalized() * kAimDistance;
    RotateGunTowards(transform().position() + relativePos + Xtension::Left(relativePos) * offset);
    TurretShots::SendShell(*this, gunRoot.get(), shellOriginRoot.get(), Config::ShellSpeed, shellDamage);
    // The later shells wait the plain interval: each takes the stamp of its own request.
    DelayAction(kBurstInterval, [this] { FireNextShell(); });
    DelayAction(2 * kBurstInterval, [this] { FireNextShell(); });
}

void E8Turret::FireNextShell() {
    ++fireCount;
    engine::Vector3 aim = transform().position() + relativePos;
    // The count is already raised here: 1 is the middle shell, 2 the right one.
    if (fireCount != 1) aim = aim + Xtension::Right(relativePos) * offset;
    RotateGunTowards(aim);
    TurretShots::SendShell(*this, gunRoot.get(), shellOriginRoot.get(), Config::ShellSpeed, shellDamage);
}

void E8Turret::TurretFX(const engine::Vector3& targetPos) {
    tRelativePos = (targetPos - transform().position()).normalized() * kAimDistance;
    // The base effect gets the left-hand point, matching the first shell of the burst.
    BaseTurret::TurretFX(transform().position() + tRelativePos + Xtension::Left(tRelativePos) * offset);
    rotateGunAnimation.PlayForward();
    rotateCount = 0;
    DelayAction(kBurstInterval, [this] { PlayNextEffect(); });
    DelayAction(2 * kBurstInterval, [this] { PlayNextEffect(); });
}

void E8Turret::PlayNextEffect() {
    // Unlike in FireNextShell, the count is tested before it is raised, so 0 means the middle
    // shot.
    SetLockDir(rotateCount == 0 ? tRelativePos : tRelativePos + Xtension::Right(tRelativePos) * kEffectSideOffset);
    ++rotateCount;
    if (baseFX) baseFX->StartFX();
}

void RegisterE8TurretTypes() { E8Turret::Fields(engine::ComponentRegistry::Register<E8Turret>("E8Turret")); }

}  // namespace game
