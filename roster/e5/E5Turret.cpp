/*
 * Lobs a shell from a gun of fixed pitch, so range depends on launch speed alone. RotateGunTowards
 * stores the target and poses the gun; LaunchSpeed then solves for the speed from the muzzle pose,
 * so FireAt must aim before it reads the muzzle.
 */
#include "roster/e5/E5Turret.h"

#include "combat/fx/BaseFX.h"
#include <algorithm>
#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/CommonValue.h"
#include "framework/tools/TTool.h"

namespace game {
void E5Turret::RotateGunTowards(const engine::Vector3& target) {
    cacheTargetPos = target;
    engine::Vector3 d = target - transform().position();
    d.y = 0;
    d = d.normalized();
    // Five out and five up makes 45 degrees at any range; the target's own height was dropped
    // above and affects only the speed.
    BaseTurret::RotateGunTowards(transform().position() + d * 5.0f + engine::Vector3(0, 5, 0));
}

float E5Turret::LaunchSpeed(const engine::Vector3& o, const engine::Vector3& f) const {
    const float s2 =
        TTool::GetSqrSpeedOfParabolaTrajectory(cacheTargetPos - o, f, CommonValue::LobberTankShellGravity());
    // The negated test also catches NaN, so the square root below sees only positive values.
    if (!(s2 > 0)) return minSpeed();
    // Past these limits the shell overshoots a near target or falls short of a far one.
    return std::clamp(std::sqrt(s2), minSpeed(), maxSpeed);
}

void E5Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    RotateGunTowards(targetPos);
    const engine::Transform& root = shellOriginRoot ? *shellOriginRoot : transform();
    const engine::Vector3 o = root.position();
    const engine::Vector3 f = root.forward();
    const ShellCommand cmd(NetFrame::TurretDelayedFrame(), o, f * LaunchSpeed(o, f));
    SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(cmd), shellDamage);
}

bool E5Turret::IfTargetInViewField(BaseLifeObject* t) {
    NetTankBody* body = TankBody();
    if (!t || !body) return false;
    return engine::Vector3::Distance(body->Center(), t->Center()) < viewFieldDistance;
}

void RegisterE5TurretTypes() { ArtilleryTurret::Fields(engine::ComponentRegistry::Register<E5Turret>("E5Turret")); }

}  // namespace game
