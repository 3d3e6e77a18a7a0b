/*
 * Works out where a side gun's shell starts and requests it through the turret. The effect starts
 * even when there is no muzzle and so no shell.
 */
#include "roster/armadatank/SideGuns.h"

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/physics/DamperBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"

namespace game::SideGuns {

engine::Vector3 OriginPos(BaseTurret& turret, engine::Handle<engine::Transform>& dBody,
                          const engine::Transform& muzzle) {
    // The caller owns this handle, so the search through the parents is not repeated once it has
    // succeeded.
    if (!dBody)
        if (auto* damper = turret.GetComponentInParent<DamperBody>()) dBody = &damper->transform();
    NetTankBody* hull = turret.TankBody();
    if (!dBody || !hull) return muzzle.position();
    // A muzzle at (2, 1, 0) in the rendered hull's frame, with the physics hull unrotated at (10,
    // 0, 5), gives (12, 1, 5).
    return hull->transform().TransformPoint(dBody->InverseTransformPoint(muzzle.position()));
}

void Fire(BaseTurret& turret, engine::Handle<engine::Transform>& dBody, engine::Transform* muzzle,
          ExplosionObjectType type, const engine::Vector3& velocity, BaseFX* fx) {
    if (muzzle) {
        const ShellCommand cmd(NetFrame::TurretDelayedFrame(), OriginPos(turret, dBody, *muzzle), velocity);
        turret.SetExplosionObjectCommand(type, Xtension::GetMsgBytes(cmd), turret.shellDamage);
    }
    if (fx) fx->StartFX();
}

}  // namespace game::SideGuns
