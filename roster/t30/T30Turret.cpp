/*
 * Aims the gun, works out one launch speed and sends two shells with it. FireAt depends on its
 * order: RotateGunTowards stores cacheTargetPos and turns the gun before LaunchSpeed works from
 * the stored target and the current pose. TurretFX delays the second muzzle effect by
 * kSecondShotDelay to go with the second shell. The radar is separate from firing and moves
 * through OpenRadar.
 */
#include "roster/t30/T30Turret.h"

#include <algorithm>
#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/CommonValue.h"
#include "framework/tools/TTool.h"
#include "roster/common/TurretShots.h"

namespace game {
void T30Turret::Start() {
    ArtilleryTurret::Start();
    if (!radarAni.ani) radarAni.ani = radarAnimation;
}

void T30Turret::RotateGunTowards(const engine::Vector3& target) {
    cacheTargetPos = target;
    const engine::Vector3 here = transform().position();
    engine::Vector3 flat = target - here;
    flat.y = 0;
    // Raising the aim point by the horizontal distance makes rise equal run, hence 45 degrees: for
    // a target 30 away the gun aims 30 above the turret.
    BaseTurret::RotateGunTowards({target.x, here.y + flat.magnitude(), target.z});
}

float T30Turret::LaunchSpeed() {
    const engine::Transform& from = targetShellOrigionRoot ? *targetShellOrigionRoot : transform();
    const float s2 = TTool::GetSqrSpeedOfParabolaTrajectory(cacheTargetPos - from.position(), from.forward(),
                                                            CommonValue::LobberTankShellGravity());
    // Written as a negation so that NaN is caught along with zero and negative results; the shell
    // then leaves at maxSpeed.
    if (!(s2 > 0)) return maxSpeed;
    return std::clamp(std::sqrt(s2), minSpeed(), maxSpeed);
}

void T30Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    RotateGunTowards(targetPos);
    const float speed = LaunchSpeed();
    const engine::Transform& muzzle = shellOriginRoot ? *shellOriginRoot : transform();
    const ShellCommand first(NetFrame::TurretDelayedFrame(), muzzle.position(), muzzle.forward() * speed);
    SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(first), shellDamage);
    // The speed is fixed by the first shot, but the second barrel's pose and the frame are read
    // when its shell leaves.
    DelayAction(TurretShots::ServerDelay(kSecondShotDelay), [this, speed] {
        CheckAndLockTarget();
        const engine::Transform& second = secondShellOriginRoot ? *secondShellOriginRoot : transform();
        const ShellCommand cmd(NetFrame::TurretDelayedFrame(), second.position(), second.forward() * speed);
        SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(cmd), shellDamage);
    });
}

void T30Turret::TurretFX(const engine::Vector3& targetPos) {
    ArtilleryTurret::TurretFX(targetPos);
    DelayAction(kSecondShotDelay, [this] {
        if (BaseFX* fx = secondFireFX.get()) fx->StartFX();
    });
}

void T30Turret::OpenRadar(bool open) {
    if (!radarAni.ani) return;
    if (open) radarAni.PlayForward();
    else radarAni.PlayBack();
}

void T30Turret::ShowTransformFX() {
    OpenRadar(true);
    // self is a parameter, not a capture: the routine keeps its own copy, while captures would
    // vanish with the temporary lambda during the wait.
    showRoutine_ = StartCoroutine([](T30Turret* self) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{kShowRadarBackAfter};
        self->OpenRadar(false);
    }(this));
}

void T30Turret::ResetShow() {
    // Stopped first, or the waiting routine would still play the radar back after the reset.
    StopCoroutine(showRoutine_);
    if (radarAni.ani) radarAni.ResetToStart();
}

void RegisterT30TurretTypes() { T30Turret::Fields(engine::ComponentRegistry::Register<T30Turret>("T30Turret")); }

}  // namespace game
