/*
 * Runs two timed launches, one for ordinary shots and one for the skill. FireAt sends the effect
 * command, waits for the launcher and fires the two tubes in turn, while TurretFX plays the
 * launcher animation and later reverses it. The skill's coroutine opens the cap, holds the tank,
 * sends its missile, frees the tank and closes the cap. Both paths end in a MissileCommand stamped
 * with the frame at which it is sent.
 */
#include "roster/t1500/T1500Turret.h"

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/render/Animation.h"
#include "roster/common/TurretShots.h"

namespace game {
namespace {

engine::Animation* AnimationUnder(engine::Transform& root, const char* child) {
    engine::Transform* t = root.Find(child);
    return t ? t->entity().GetComponent<engine::Animation>() : nullptr;
}
}  // namespace

void T1500Turret::Start() {
    BaseTurret::Start();
    // Fills only a controller that has no animation yet; it stays null if the child or its
    // Animation is missing.
    if (!toiletTankAniCtrl.ani) toiletTankAniCtrl.ani = AnimationUnder(transform(), "Launcher");
    if (!toiletCapAniCtrl.ani) toiletCapAniCtrl.ani = AnimationUnder(transform(), "Cap");
}

void T1500Turret::SendGuidedMissile(engine::Transform* origin, const engine::Vector3& target) {
    const engine::Transform& o = origin ? *origin : transform();
    // Position and direction are read as each missile leaves, so the second one starts from
    // wherever the tank has moved to by then.
    const MissileCommand cmd(NetFrame::TurretDelayedFrame(), o.position(), o.forward(), target);
    SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(cmd), shellDamage);
}

void T1500Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    // The delayed steps hold a handle and test it, because the turret may be destroyed while they
    // wait.
    engine::Handle<T1500Turret> self(this);
    DelayAction(TurretShots::ServerDelay(toiletTankAniCtrl.Length()), self, [targetPos](engine::Handle<T1500Turret> t) {
        if (!t) return;
        t->SendGuidedMissile(t->missileOrigion1.get(), targetPos);
        // Nested in the first step so that the half second counts from the first missile, not from
        // the shot's order.
        t->DelayAction(kSecondMissileDelay, t, [targetPos](engine::Handle<T1500Turret> t2) {
            if (t2) t2->SendGuidedMissile(t2->missileOrigion2.get(), targetPos);
        });
    });
}

void T1500Turret::TurretFX(const engine::Vector3& /*targetPos*/) {
    toiletTankAniCtrl.PlayForward();
    engine::Handle<T1500Turret> self(this);
    // With a launcher animation of 1 s, the way back starts 3 s after the effect began.
    DelayAction(toiletTankAniCtrl.Length() + kLauncherBackAfter, self, [](engine::Handle<T1500Turret> t) {
        if (t) t->toiletTankAniCtrl.PlayBack();
    });
}

void T1500Turret::StartIceCreamLaunch(const engine::Vector3& point) { StartCoroutine(LaunchRoutine(point)); }

// The point is taken by value, since a reference could dangle once the routine has suspended.
engine::Routine T1500Turret::LaunchRoutine(engine::Vector3 point) {
    toiletCapAniCtrl.PlayForward();
    if (NetTankBody* body = TankBody()) body->canMove = false;
    co_await engine::WaitForSeconds{toiletCapAniCtrl.Length()};

    const engine::Transform& origin = iceCreamMissileOrigion ? *iceCreamMissileOrigion : transform();
    // The mount gives only the position; the direction is the turret's forward, so the mount's own
    // rotation has no effect.
    const MissileCommand cmd(NetFrame::TurretDelayedFrame(), origin.position(), transform().forward(), point);
    SetExplosionObjectCommand(ExplosionObjectType::IceCreamMissile, Xtension::GetMsgBytes(cmd), iceCreamMissileDamage);
    co_await engine::WaitForSeconds{kStandAfterLaunch};

    // The body is fetched again rather than kept across the waits, during which it could have
    // gone.
    if (NetTankBody* body = TankBody()) body->canMove = true;
    co_await engine::WaitForSeconds{kCapCloseAfter};
    toiletCapAniCtrl.PlayBack();
}

void RegisterT1500TurretTypes() {
    T1500Turret::Fields(engine::ComponentRegistry::Register<T1500Turret>("T1500Turret"));
}

}  // namespace game
