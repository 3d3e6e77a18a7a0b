/*
 * Aims a turret and its gun and turns shots into network commands. RequestFireAt passes a target
 * on if the cooldown allows it; FireAt turns the gun, works out the shell's start and sends one
 * command for the turret's effect and one for the shell, both stamped with a delayed frame. A
 * received turret command waits in turretCmd until MFixedUpdate reaches its frame. Between shots
 * CheckAndLockTarget steers by lockDir_, a shared field that a living lock target, a timed turn
 * and the last shot all write.
 */
#include "combat/weapons/BaseTurret.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/net/Xtension.h"
#include "combat/physics/DamperBody.h"
#include "data/tables/TankEnumTool.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Messages.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/tools/TTool.h"
#include "netcode/roles/NetworkServer.h"
#include "combat/fx/BaseFX.h"

namespace game {
namespace {

using engine::Transform;
using engine::Vector3;

// What a shot's start point must not lie behind.
uint32_t WallLayers() {
    static const uint32_t mask =
        engine::LayerMask::GetMask({"Default", "Tank", "TankBig", "ShellBound", "Bush", "IgnoreCameraRaycast"});
    return mask;
}

// What blocks the turret's sight: everything but projectiles and bounds.
uint32_t SightLayers() {
    static const uint32_t mask =
        engine::LayerMask::kEverything & ~engine::LayerMask::GetMask({"Ignore Raycast", "TankShell", "TankShellInit",
                                                                      "Bound", "ShellBound", "TankBigBound"});
    return mask;
}

}  // namespace

// --- hooks ------------------------------------------------------------------------------

void BaseTurret::Awake() { InitElevationAndDepression(); }

// Starting from the present heading keeps a locked turret still until something gives it another
// direction.
void BaseTurret::Start() { lockDir_ = transform().forward(); }

void BaseTurret::OnDestroy() {}

void BaseTurret::MLateUpdate() { CheckAndLockTarget(); }

void BaseTurret::MFixedUpdate() {
    // The test is not for equality, so a command that arrives after its frame is still carried
    // out, at the next fixed update.
    if (waitToExcuteCommand && NetFrame::CurrentFrame() >= turretCmd.frame) ExcuteTurretCommand();
}

bool BaseTurret::ServerActive() const {
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    return server && server->active();
}

// --- ammunition -------------------------------------------------------------------------

ExplosionObjectType BaseTurret::ShellType() const {
    const int32_t value = static_cast<int32_t>(shellType);
    // Each weapon type owns a block of 1000 ids: type 3 accepts known ids from 3000 to 3999.
    // Anything else, such as 4001, falls back to the first id of the block, 3000.
    const int32_t first = 1000 * static_cast<int32_t>(MyWeaponType());
    if (TankEnumTool::ContainExploObjectTypeID(value) && value >= first && value < first + 1000) return shellType;
    return static_cast<ExplosionObjectType>(first);
}

void BaseTurret::SetShellType(ExplosionObjectType value) {
    shellType = value;
    OnSetShellType(value);
}

void BaseTurret::SetFireCD(float f) { fireCD.SetTotalCDTime(f); }

// --- firing -----------------------------------------------------------------------------

bool BaseTurret::CanFireAndFinishedCD() {
    NetTankBody* body = TankBody();
    // A turret without a tank body has no fire limit to obey, so its cooldown alone decides.
    return fireCD.FinishedCD() && fireCD.Enable() && (!body || !body->BuffFireLimit().EndV());
}

bool BaseTurret::RequestFireAt(const Vector3& targetPos) {
    INetTurret* net = netTurret();
    if (!CanFireAndFinishedCD() || !net) return false;
    net->L2S_FireAt(targetPos, std::nullopt);
    // The holder gates its next request itself; the server keeps its own cooldown.
    NetTankBody* body = TankBody();
    if (body && !body->isServer()) fireCD.StartCoolDown();
    return true;
}

void BaseTurret::FixedFireAt(const Vector3& pos) {
    RotateGunTowards(pos);
    // GetSuitShellOriginPos moves the start point by this same offset. Taking it off the target
    // makes the shifted path run through pos itself, as long as the gun can reach that angle.
    FireAt(pos - MotionOffset());
}

void BaseTurret::FireAt(const Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    // Must come before the start point and muzzle direction are read, or the shell would leave
    // along the previous aim.
    RotateGunTowards(targetPos);
    const Vector3 origin = GetSuitShellOriginPos(gunRoot.get(), shellOriginRoot.get());
    const Transform& muzzle = shellOriginRoot ? *shellOriginRoot : transform();
    const ShellCommand cmd(NetFrame::TurretDelayedFrame(), origin, muzzle.forward() * kShellSpeed);
    SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(cmd), shellDamage);
}

Vector3 BaseTurret::TankMoveOffsetPredit() {
    NetTankBody* body = TankBody();
    if (!body || !body->IsMoving) return Vector3::zero;
    const float step = static_cast<float>(entity().world().time().fixedDeltaTime);
    // Predicts the hull's travel during the network delay: speed 10 with a step of 0.02 and a
    // delay count of 3 gives 0.6 units forward.
    return body->transform().forward() * body->BuffSpeed().EndV() * step *
           static_cast<float>(Config::CachedDelayCount());
}

Vector3 BaseTurret::MotionOffset() {
    Vector3 o = TankMoveOffsetPredit();
    NetTankBody* body = TankBody();
    if (!body || !body->IsMoving) return o;
    const float step = static_cast<float>(entity().world().time().fixedDeltaTime);
    const Vector3 bodyForward = body->transform().forward();
    Vector3 e = bodyForward * body->BuffSpeed().EndV() * step * static_cast<float>(Config::TurretFrameDelay());
    // A turret facing backwards sees the hull's travel only across its line.
    const Vector3 turretForward = transform().forward();
    // For unit vectors the length of the cross product is the sine of the angle between them: at
    // 150 degrees half of e is kept, at 180 nothing. The part in o is not reduced.
    if (Vector3::Dot(bodyForward, turretForward) < 0) e = e * Vector3::Cross(bodyForward, turretForward).magnitude();
    return o + e;
}

Vector3 BaseTurret::BodyOrTurretPosition() {
    NetTankBody* body = TankBody();
    return body ? body->transform().position() : transform().position();
}

void BaseTurret::SetTurretFXCommand(const Vector3& targetPos, const OptionalBytes& extraData) {
    INetTurret* net = netTurret();
    if (!net || !ServerActive() || !canSendTurretFX) return;
    // The target travels relative to the tank, and ExcuteTurretCommand adds the position the tank
    // has by then. With the tank at x 10 and the target at 30, 20 is sent; a receiver whose tank
    // stands at 12 aims at 32.
    const TurretCommand cmd(NetFrame::TurretDelayedFrame(), targetPos - BodyOrTurretPosition());
    net->S2C_SendTurretFXCommand(cmd, extraData);
}

void BaseTurret::SetExplosionObjectCommand(ExplosionObjectType sType, const std::vector<uint8_t>& shellCmd,
                                           const Damage& sDamage) {
    INetTurret* net = netTurret();
    // canSendTurretFX is not asked here, so switching the turret effect off does not hold back the
    // shell.
    if (!net || !ServerActive()) return;
    net->S2C_SendExploObjectCommand(sType, shellCmd, sDamage);
}

void BaseTurret::S2C_SetTurretCmd(const TurretCommand& tCmd, const OptionalBytes& extraData) {
    // There is room for one waiting command, so a newer one replaces it. Extra data is processed
    // on arrival, not at the command's frame.
    waitToExcuteCommand = true;
    turretCmd = tCmd;
    if (extraData) ProcessTurretCmdExtraData(*extraData);
}

void BaseTurret::ExcuteTurretCommand() {
    TurretFX(turretCmd.targetPos + BodyOrTurretPosition());
    waitToExcuteCommand = false;
}

void BaseTurret::TurretFX(const Vector3& targetPos) {
    RotateGunTowards(targetPos);
    if (baseFX) baseFX->StartFX();
    // Remembers the aim of the shot, so that the next late update does not swing a locked turret
    // back to its older direction.
    if (gunRoot) lockDir_ = gunRoot->forward();
}

// --- projectile start point -------------------------------------------------------------

Vector3 BaseTurret::GetSuitShellOriginPos(Transform* gRoot, Transform* shellRoot) {
    const Vector3 o = MotionOffset();
    const float d = FixGunPenetrateWallOffset(gRoot, shellRoot, o, ForwardOffset());
    // Without a muzzle the turret itself stands in for it.
    const Transform& muzzle = shellRoot ? *shellRoot : transform();
    // The correction d can exceed the forward offset; the start point then lies behind the muzzle,
    // on the near side of the wall.
    return muzzle.position() + muzzle.forward() * (ForwardOffset() - d) + o;
}

float BaseTurret::FixGunPenetrateWallOffset(Transform* gRoot, Transform* shellRoot, const Vector3& preditOffset,
                                            float shellForwardOffset) {
    if (!gRoot || !shellRoot) return 0;
    const float g = Vector3::Distance(gRoot->position(), shellRoot->position());
    engine::RaycastHit hit;
    // The ray starts at the gun's root, not at the muzzle, so a wall that the barrel already
    // sticks through is still found. The predicted motion is included because the shell will start
    // from there.
    if (!engine::Physics::Raycast(gRoot->position() + preditOffset, gRoot->forward(), hit, engine::Physics::kInfinity,
                                  WallLayers()))
        return 0;
    // With a barrel of 2, a forward offset of 1 and a wall at 2.5, the reach of 3 is 0.5 too long,
    // and the shell starts right at the wall. A wall beyond the reach needs no correction.
    const float reach = g + shellForwardOffset;
    return reach > hit.distance ? reach - hit.distance : 0;
}

// --- aiming -----------------------------------------------------------------------------

void BaseTurret::InitElevationAndDepression() {
    // The limits are stored as unit vectors in the turret's space, so their y is the sine of the
    // angle: an elevation of 30 degrees gives y 0.5. RotateGunTowards relies on this when it
    // compares heights.
    const float up = std::tan(elevationDeg * engine::Mathf::Deg2Rad);
    const float down = std::tan(depressionDeg * engine::Mathf::Deg2Rad);
    maxElevationVec = Vector3(0, up, 1).normalized();
    minDepressionVec = Vector3(0, -down, 1).normalized();
}

void BaseTurret::RotateTurretTowards(const Vector3& dir) {
    const Vector3 up = transform().up();
    // The double cross product removes the part of dir along up, so the turret turns about its own
    // axis even on a tilted hull.
    const Vector3 flat = Vector3::Cross(up, Vector3::Cross(dir, up));
    // Straight up or down gives no heading to turn to.
    if (flat.sqrMagnitude() < 1e-12f) return;
    transform().LookAt(transform().position() + flat, up);
}

void BaseTurret::RotateGunTowards(const Vector3& targetPos) {
    // The turret turns first, because the gun's angle is then measured in the turned space, where
    // the target lies ahead and just the pitch is left to limit.
    RotateTurretTowards(targetPos - transform().position());
    const Transform& from = gunRoot ? *gunRoot : transform();
    const Vector3 d = (targetPos - from.position()).normalized();
    const Vector3 l = transform().InverseTransformDirection(d);
    Vector3 local = l;
    if (l.z < 0) {
        // Behind: the gun cannot swing over, so it goes to a stop.
        local = l.y >= 0 ? maxElevationVec : minDepressionVec;
    } else if (l.y > maxElevationVec.y) {
        local = maxElevationVec;
    } else if (l.y < minDepressionVec.y) {
        local = minDepressionVec;
    }
    if (!gunRoot) return;
    const Vector3 w = transform().TransformDirection(local);
    // The up vector is built from the turret's right side, so the gun leans with the hull instead
    // of standing upright in the world.
    gunRoot->LookAt(gunRoot->position() + w, Vector3::Cross(w, transform().right()));
}

void BaseTurret::CheckAndLockTarget() {
    // A target that is gone or has less than 1 health no longer updates the direction, and the
    // turret keeps the last one.
    if (BaseLifeObject* target = lockLO.get(); target && target->CurrentHealth() >= 1 && gunRoot)
        lockDir_ = target->transform().position() - gunRoot->position();
    // Comes after the target's direction and overwrites it, so a timed turn wins over a locked
    // target while it lasts.
    UpdateDurationRotateTurretLockDir(static_cast<float>(entity().world().time().deltaTime));
    if (!lockTurretDirFlag) return;
    if (lockGunDirFlag() && gunRoot) {
        // The point is put far out so that the small distance between the turret's origin and the
        // gun's root hardly alters the angle.
        RotateGunTowards(transform().position() + lockDir_ * 100.0f);
    } else {
        RotateTurretTowards(lockDir_);
    }
}

// Measured from the present position at each call, so a timed turn still ends on the target point
// when the tank moves meanwhile.
Vector3 BaseTurret::turretEndDir() const { return lTarget - transform().position(); }

void BaseTurret::RotateTurretTargetWithDuration(const Vector3& target, float dur) {
    Vector3 start = transform().forward();
    start.y = 0;
    turretStartDir = start.normalized();
    lTarget = target;
    turretRotateDuration = dur;
    turretRotateT = 0;
    isTurretRotating = true;
}

void BaseTurret::UpdateDurationRotateTurretLockDir(float dt) {
    if (!isTurretRotating) return;
    turretRotateT += dt;
    if (turretRotateT > turretRotateDuration) {
        // Held at the full duration so the last step lands exactly on the end direction, however
        // long the frame was.
        turretRotateT = turretRotateDuration;
        isTurretRotating = false;
    }
    // A turn of no length ends at once instead of dividing by zero.
    const float t = turretRotateDuration > 0 ? turretRotateT / turretRotateDuration : 1.0f;
    lockDir_ = Vector3::Slerp(turretStartDir, turretEndDir(), TTool::SmoothLerp01(t));
}

void BaseTurret::SerLockTarget(BaseLifeObject* lo) {
    // A null target is sent on as null instead of being dropped.
    if (INetTurret* net = netTurret()) net->S2C_LockTarget(lo ? &lo->entity() : nullptr);
}

void BaseTurret::SerRotateTowards(const Vector3& dir) {
    if (INetTurret* net = netTurret()) net->S2C_TurretRotateTowards(dir);
}

// --- view field and aim points ----------------------------------------------------------

float BaseTurret::GunRootHeight() {
    if (gunRootInited) return gunRootHeight;
    // The height is measured once and kept, so moving the gun's root later has no effect on it. It
    // is taken in the damper's space, which leaves out where the tank stands and how it tilts.
    gunRootInited = true;
    if (DamperBody* damper = GetComponentInParent<DamperBody>()) {
        const Transform& gun = gunRoot ? *gunRoot : transform();
        gunRootHeight = damper->transform().InverseTransformPoint(gun.position()).y;
    } else {
        gunRootHeight = 0.55f;
    }
    return gunRootHeight;
}

Vector3 BaseTurret::GetPropertyFirePosition(const engine::RaycastHit& hit) {
    if (hit.rigidbody) return hit.point - Vector3(0.0f, 0.1f, 0.0f);
    // Lifts the point off the surface by the gun's height, scaled by the slope: level ground gives
    // the full height, a 60 degree slope half of it and an upright wall none.
    return hit.point + hit.normal * Vector3::Dot(transform().up(), hit.normal) * GunRootHeight();
}

bool BaseTurret::IfTargetInViewField(BaseLifeObject* t) {
    if (!t || !gunRoot) return false;
    const Vector3 c = t->Center();
    // An unlimited view field skips the line of sight test as well as the range and angle limits.
    if (noLimitedViewField()) return true;
    const Vector3 p = transform().InverseTransformPoint(c) - gunRoot->localPosition();
    // The cheap distance and angle tests come first, so that a raycast is spent on likely targets
    // alone. Comparing squares saves the root.
    if (p.sqrMagnitude() > viewFieldDistance * viewFieldDistance) return false;
    if (p.z < 0) return false;
    const Vector3 h = Vector3(p.x, 0, p.z).normalized();
    if (Vector3::Dot(h, Vector3::forward) < kCosViewHorizontal) return false;
    // The dot product is the cosine of the angle above or below the horizontal, so one limit
    // serves both ways. For p = (0, 3, 4) it is 0.8, about 37 degrees.
    if (Vector3::Dot(h, p.normalized()) < kCosViewVertical) return false;
    return CanSee(t);
}

bool BaseTurret::CanSee(BaseLifeObject* t) {
    if (!gunRoot || !t) return false;
    const Vector3 origin = transform().position() + transform().up() * 0.3f;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, t->Center() - origin, hit, engine::Physics::kInfinity, SightLayers()))
        return false;
    // The first thing struck must be the body on the target's own transform. Cover in between, a
    // hit without a rigidbody or no hit at all counts as unseen.
    return hit.rigidbody && &hit.rigidbody->transform() == &t->transform();
}

// --- body changes -----------------------------------------------------------------------

void BaseTurret::OnDead() {
    tankBody.Reset();
    StopAllCoroutines();
}

void RegisterBaseTurretTypes() {
    BaseTurret::Fields(engine::ComponentRegistry::Register<BaseTurret>("BaseTurret"));
    // The handler is found by this text, so it has to match the message name the senders use.
    engine::MessageRegistry::Register("OnDead", &BaseTurret::OnDead);
}

}  // namespace game
