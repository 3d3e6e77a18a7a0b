/*
 * Turns one small gun toward a point and fires it on the server, then shows the same shot again
 * from a frame-stamped command. RequestFireAt brings the world target into the parent's frame and
 * turns the gun; FireAt then sends the effect through the hull and the shell through the turret.
 * TurretFX later aims from the same relative point, flashes and hands the recoil to the hull. The
 * gun has to be turned first in both paths, because shell velocity and recoil are read from the
 * muzzle's forward.
 */
#include "roster/t60/T60SubTurret.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/fx/BaseFX.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/SkillCommands.h"
#include "combat/net/Xtension.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t60/T60Tank.h"
#include "roster/t60/T60Turret.h"

namespace game {
namespace {

using engine::Vector3;

constexpr float kShellSpeed = 12;  // metres per second

// The quadrant's edges (left, right) by turretID.
struct Edges {
    Vector3 left;
    Vector3 right;
};
constexpr Edges kEdges[] = {
    {Vector3::forward, Vector3::right},
    {Vector3::left, Vector3::forward},
    {Vector3::back, Vector3::left},
    {Vector3::right, Vector3::back},
};
}  // namespace

void T60SubTurret::Start() {
    Turret();
    InitLimits();
}

// Runs once, from Start or from the first aim, whichever comes first, so aiming never works with
// zeroed limits. An id outside 0 to 3 gets quadrant 0's edges. The edges are 90 degrees apart, so
// threshold is cos 45, about 0.707.
void T60SubTurret::InitLimits() {
    if (limitsInited_) return;
    limitsInited_ = true;
    const Edges& e = kEdges[turretID >= 0 && turretID < 4 ? turretID : 0];
    leftLimitVec = e.left;
    rightLimitVec = e.right;
    limitMiddleVec = (leftLimitVec + rightLimitVec).normalized();
    threshold = Vector3::Dot(limitMiddleVec, rightLimitVec);
    upLimitVec = Vector3(0, 0.3f, 1).normalized();
    downLimitVec = Vector3(0, -0.5f, 1).normalized();
}

T60Turret* T60SubTurret::Turret() {
    if (!t60Turret_) t60Turret_ = GetComponentInParent<T60Turret>();
    return t60Turret_.get();
}

void T60SubTurret::RequestFireAt(const Vector3& target) {
    engine::Transform* parent = transform().parent();
    const Vector3 rel = parent ? parent->InverseTransformPoint(target) : target;
    RotateSubTurretAndGun(rel);
    FireAt(rel);
}

void T60SubTurret::FireAt(const Vector3& relativePos) {
    T60Turret* turret = Turret();
    if (!turret) return;
    const int32_t f = NetFrame::TurretDelayedFrame();
    if (auto* hull = dynamic_cast<T60Tank*>(turret->TankBody()); hull && hull->isServer())
        hull->SendT60TurretFXCommand(T60TurretCommand{f, turretID, relativePos});
    const engine::Transform& muzzle = shellOriginRoot ? *shellOriginRoot : transform();
    const Vector3 origin = turret->GetSuitShellOriginPos(gunRoot.get(), shellOriginRoot.get());
    const ShellCommand cmd(NetFrame::TurretDelayedFrame(), origin, muzzle.forward() * kShellSpeed);
    turret->SetExplosionObjectCommand(turret->ShellType(), Xtension::GetMsgBytes(cmd), turret->shellDamage);
}

void T60SubTurret::TurretFX(const Vector3& relativePos) {
    RotateSubTurretAndGun(relativePos);
    if (BaseFX* fx = baseFX.get()) fx->StartFX();
    T60Turret* turret = Turret();
    if (auto* hull = turret ? dynamic_cast<T60Tank*>(turret->TankBody()) : nullptr)
        hull->SetRecoilRotation(RecoilYaw());
}

// Takes the vertical part of arm cross muzzle. With the arm at (0.707, 0, 0.707) and the muzzle
// along (0, 0, 1) it is -0.707 * 2 * 30, about -42.4; a muzzle in line with the arm gives 0.
float T60SubTurret::RecoilYaw() {
    T60Turret* turret = Turret();
    NetTankBody* hull = turret ? turret->TankBody() : nullptr;
    if (!hull) return 0;
    Vector3 d = transform().position() - hull->transform().position();
    d.y = 0;
    d = d.normalized();
    const engine::Transform& muzzle = shellOriginRoot ? *shellOriginRoot : transform();
    return RMulti * Vector3::Cross(d, muzzle.forward() * FMulti).y;
}

void T60SubTurret::RotateSubTurretAndGun(const Vector3& relativePos) {
    InitLimits();
    Vector3 v = relativePos - transform().localPosition();
    const float m = v.magnitude();
    const float h = v.y;
    v.y = 0;
    v = v.normalized();
    // A target straight above or below has no heading, so the gun keeps its last pose.
    if (v == Vector3::zero) return;
    // A smaller dot means more than 45 degrees off the middle. A positive cross y puts the target
    // clockwise of the middle, hence the right edge.
    if (Vector3::Dot(limitMiddleVec, v) < threshold)
        v = Vector3::Cross(limitMiddleVec, v).y > 0 ? rightLimitVec : leftLimitVec;
    const engine::Quaternion facing = engine::Quaternion::LookRotation(v, Vector3::up);
    transform().SetLocalRotation(facing);

    engine::Transform* gun = gunRoot.get();
    if (!gun) return;
    const Vector3 w = engine::Quaternion::Inverse(facing) * Vector3(v.x * m, h, v.z * m);
    Vector3 g = Vector3(0, w.y, std::fabs(w.z)).normalized();
    // g has unit length, so its y is the sine of the pitch and comparing y is enough. With h = 1
    // and m = 2, g.y is 0.447, above the limit's 0.287, and the upper limit is used.
    if (g.y > upLimitVec.y) g = upLimitVec;
    else if (g.y < downLimitVec.y) g = downLimitVec;
    if (g == Vector3::zero) return;
    gun->SetLocalRotation(engine::Quaternion::LookRotation(g, Vector3::up));
}

void RegisterT60SubTurretTypes() {
    engine::ComponentRegistry::Register<T60SubTurret>("T60SubTurret")
        .Field("turretID", &T60SubTurret::turretID)
        .Field("gunRoot", &T60SubTurret::gunRoot)
        .Field("shellOriginRoot", &T60SubTurret::shellOriginRoot)
        .Field("baseFX", &T60SubTurret::baseFX);
}

}  // namespace game
