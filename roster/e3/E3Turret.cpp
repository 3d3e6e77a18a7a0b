/*
 * Raises a launcher, then sends its missile. FireAt issues the effect command and waits about one
 * clip length; TurretFX stores the target, turns the turret and plays the clip. The delayed
 * missile reads that stored target, so the effect has to run before the wait ends.
 */
#include "roster/e3/E3Turret.h"

#include "combat/fx/BaseFX.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "roster/common/TurretShots.h"

namespace game {
void E3Turret::Start() {
    BaseTurret::Start();
    if (!aniController.ani) aniController.ani = GetComponentInChildren<engine::Animation>(true);
}

void E3Turret::MLateUpdate() {
    BaseTurret::MLateUpdate();
    // Tested on each late update, so firing comes back once the tank levels out. Upright gives 1;
    // a 30 degree tilt gives about 0.87 and disables the cooldown.
    fireCD.SetEnable(engine::Vector3::Dot(transform().up(), engine::Vector3::up) > kMinUpDot);
}

void E3Turret::RotateGunTowards(const engine::Vector3& point) {
    const engine::Vector3 dir = point - transform().position();
    RotateTurretTowards(dir);
    SetLockDir(dir.normalized());
}

void E3Turret::TurretFX(const engine::Vector3& targetPos) {
    cacheTargetPos = targetPos;
    RotateGunTowards(targetPos);
    aniController.PlayForward();
    // The delay counts from the start of the clip, hence the clip's length on top of the hold
    // time.
    DelayAction(aniController.Length() + kPlayBackAfter, [this] { aniController.PlayBack(); });
}

void E3Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    DelayAction(TurretShots::ServerDelay(aniController.Length()), [this] {
        const engine::Transform& root = shellOriginRoot ? *shellOriginRoot : transform();
        const MissileCommand cmd(NetFrame::TurretDelayedFrame(), root.position(), -transform().forward(),
                                 cacheTargetPos);
        SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(cmd), shellDamage);
    });
}

bool E3Turret::IfTargetInViewField(BaseLifeObject* t) {
    NetTankBody* body = TankBody();
    if (!t || !body) return false;
    // The comparison is strict: a target exactly at viewFieldDistance is out of view.
    return engine::Vector3::Distance(body->Center(), t->Center()) < viewFieldDistance;
}

void E3Turret::OnDead() {
    BaseTurret::OnDead();
    aniController.Pause();
}

void RegisterE3TurretTypes() { BaseTurret::Fields(engine::ComponentRegistry::Register<E3Turret>("E3Turret")); }

}  // namespace game
