/*
 * Launches a pair of missiles from one shot. FireAt builds both commands together with the same
 * frame, velocity and target, sends the first and keeps the second in ssCommand for a delayed
 * send. RequestFireAt separately halts the hull once the base class accepts the request.
 */
#include "roster/e7/E7Turret.h"

#include "combat/fx/BaseFX.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/Xtension.h"
#include "combat/physics/DamperBody.h"

namespace game {
bool E7Turret::RequestFireAt(const engine::Vector3& targetPos) {
    if (!BaseTurret::RequestFireAt(targetPos)) return false;
    if (NetTankBody* body = TankBody()) {
        body->canMove = false;
        // The action carries a handle to this very tank, so it releases the one it stopped, and
        // does nothing if that tank is gone by then.
        DelayAction(kStopTime, engine::Handle<NetTankBody>(body), [](engine::Handle<NetTankBody> b) {
            if (b) b->canMove = true;
        });
    }
    return true;
}

engine::Vector3 E7Turret::GetOriginPos(const engine::Transform& origin) {
    NetTankBody* body = TankBody();
    if (!dBody && body) {
        if (auto* damper = body->GetComponentInChildren<DamperBody>(true)) dBody = &damper->transform();
    }
    if (!body || !dBody) return origin.position();
    // Takes the point's coordinates relative to the damper and reads them back in the hull's
    // frame, which cancels the sway. A point 2 ahead of a pitched damper ends up 2 ahead along the
    // hull's own forward axis.
    return body->transform().TransformPoint(dBody->InverseTransformPoint(origin.position()));
}

void E7Turret::FireAt(const engine::Vector3& targetPos) {
    NetTankBody* body = TankBody();
    const engine::Vector3 f = (body ? body->transform() : transform()).forward() * kLaunchSpeed;
    const int32_t frame = NetFrame::TurretDelayedFrame();
    const engine::Transform& first = shellOriginRoot ? *shellOriginRoot : transform();
    const MissileCommand firstCmd(frame, GetOriginPos(first), f, targetPos);
    SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(firstCmd), shellDamage);
    const engine::Transform& second = secondShellRoot ? *secondShellRoot : transform();
    // The origin is fixed now, so hull movement during the half second does not shift the second
    // launch point.
    ssCommand = MissileCommand(frame, GetOriginPos(second), f, targetPos);
    DelayAction(kSecondMissileDelay,
                [this] { SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(ssCommand), shellDamage); });
}

void E7Turret::OnPutOnOtherTankBody() {
    BaseTurret::OnPutOnOtherTankBody();
    tankBody.Reset();
    // A damper kept from the old tank would make GetOriginPos mix the transforms of two hulls.
    dBody.Reset();
}

void RegisterE7TurretTypes() { E7Turret::Fields(engine::ComponentRegistry::Register<E7Turret>("E7Turret")); }

}  // namespace game
