/*
 * Runs two weapons and the change between them. RequestFireAt picks the ordinary shot in tank form
 * or for near targets, and otherwise goes through T100Tank, whose network calls lead to
 * FireBattleShipGunAt. That starts a timed swing, advanced by MLateUpdate, pitches the guns over
 * the same time and schedules the shells for afterwards. BattleShipTrans starts the animations and
 * leaves speed and turn limits to CompleteForward or CompleteBackward. The later steps hang on
 * DelayAction, so a step scheduled by one change can still run after the next has begun.
 */
#include "roster/t100/T100Turret.h"

#include <algorithm>
#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/CommonValue.h"
#include "engine/core/Entity.h"
#include "engine/math/Mathf.h"
#include "framework/core/Config.h"
#include "framework/tools/TTool.h"
#include "roster/common/TurretShots.h"
#include "roster/t100/T100Tank.h"

namespace game {
namespace {

using engine::Vector3;

constexpr float kBattleshipShowDelay = 5;  // seconds of real time the garage shows the battleship
constexpr float kNoSpeed = 50;             // m/s when no lob reaches the target

float Thirtieths(int n) { return static_cast<float>(n) / 30.0f; }
}  // namespace

ExplosionObjectType T100Turret::MiddleShellType(int k) {
    return k < 2 ? ExplosionObjectType::Type3AntiAircraftShell : ExplosionObjectType::Type91APShell;
}

// Together with MiddleShellType this gives four different salvos, middle gun first: Type3 and
// Type3, Type3 and Type91, Type91 and Type3, Type91 and Type91.
ExplosionObjectType T100Turret::OuterShellType(int k) {
    return k % 2 == 1 ? ExplosionObjectType::Type91APShell : ExplosionObjectType::Type3AntiAircraftShell;
}

float T100Turret::HorizontalDistanceTo(const Vector3& p) const {
    Vector3 d = p - transform().position();
    // Height is dropped, so a target straight overhead is at distance 0 and gets the ordinary
    // shot.
    d.y = 0;
    return d.magnitude();
}

void T100Turret::SetSideTracksFollowTravel(bool on) {
    for (const auto& track : sideTracks) {
        if (track) track->SetAutoCalculateDis(on);
    }
    onSideTracksFollowTravel.Invoke(on);
}

void T100Turret::Start() {
    BaseTurret::Start();
    bodyAniCtrl.ani = bodyAnimation;
    turretAniCtrl.ani = turretAnimation;
}

// ---- aiming

void T100Turret::RotateTurretTowards(const Vector3& dir) {
    if (isTransState) BaseTurret::RotateTurretTowards(dir);
}

void T100Turret::MLateUpdate() {
    if (startBattleShipTurretRot) {
        battleShipTurretRotateAimTime += static_cast<float>(entity().world().time().deltaTime);
        if (battleShipTurretRotateAimTime >= battleShipTurretRotateAimDuration) {
            // Holding the time at the duration makes t exactly 1 on the last step, so a long frame
            // cannot overshoot the aim.
            battleShipTurretRotateAimTime = battleShipTurretRotateAimDuration;
            startBattleShipTurretRot = false;
        }
        const float t = battleShipTurretRotateAimDuration > 0
                            ? battleShipTurretRotateAimTime / battleShipTurretRotateAimDuration
                            : 1.0f;
        SetLockDir(Vector3::Slerp(fromForward, toForward, TTool::SmoothLerp01(t)));
    }
    // The base update comes last so that it works with this frame's lock direction and not the
    // previous one.
    BaseTurret::MLateUpdate();
}

// ---- firing

bool T100Turret::CanFireNormalShell() const { return fireCD.FinishedCD() && fireCD.Enable(); }

bool T100Turret::CanFireBattleShipTurretShell() const {
    return battleShipGunFireCD.FinishedCD() && battleShipGunFireCD.Enable();
}

bool T100Turret::CanFireAndFinishedCD() {
    // A battleship is ready when either weapon is. RequestFireAt can still refuse, because the
    // target's range decides which of the two must be ready.
    return isTransState ? CanFireNormalShell() || CanFireBattleShipTurretShell() : CanFireNormalShell();
}

bool T100Turret::RequestFireAt(const Vector3& targetPos) {
    if (!isTransState || HorizontalDistanceTo(targetPos) < battleShipGunRange)
        return CanFireNormalShell() && BaseTurret::RequestFireAt(targetPos);
    return CanFireBattleShipTurretShell() && RequestFireBattleShipGun(targetPos);
}

bool T100Turret::RequestFireBattleShipGun(const Vector3& targetPos) {
    if (!CanFireBattleShipTurretShell()) return false;
    auto* tank = dynamic_cast<T100Tank*>(TankBody());
    if (!tank) return false;
    tank->SendBattleShipGunCmd(targetPos);
    // On the server the cooldown belongs to SerSendBattleShipGunCmd, which refuses a shot while it
    // runs. A client starts its own copy here to hold back repeats.
    if (!tank->isServer()) battleShipGunFireCD.StartCoolDown();
    return true;
}

void T100Turret::FireAt(const Vector3& targetPos) {
    BaseTurret::FireAt(targetPos);
    DelayAction(TurretShots::ServerDelay(kSecondShotDelay), [this] {
        // The target is checked again for the second barrel, since it may have changed during the
        // delay.
        CheckAndLockTarget();
        TurretShots::SendShell(*this, secondGunRoot.get(), secondShellOriginRoot.get(), kShellSpeed, shellDamage);
    });
}

void T100Turret::TurretFX(const Vector3& /*targetPos*/) {
    if (baseFX) baseFX->StartFX();
    DelayAction(kSecondShotDelay, [this] {
        if (secondFireFX) secondFireFX->StartFX();
    });
}

// ---- battleship guns

Vector3 T100Turret::BattleShipAimPoint(const Vector3& target) const {
    const float h = HorizontalDistanceTo(target);
    // Aims at least 45 degrees up from the turret: from height 0, a target 100 m away and low down
    // gives an aim height of 100. A target higher than that is aimed at kAimLift above itself.
    const float aimY = std::max(transform().position().y + h, target.y + kAimLift);
    return {target.x, aimY, target.z};
}

void T100Turret::FireBattleShipGunAt(const Vector3& target) {
    const Vector3 aim = BattleShipAimPoint(target);
    fromForward = transform().forward();
    // Projecting onto the turret's own plane takes the climb out of the swing, so it turns about
    // its up axis even on a slope.
    toForward = Vector3::ProjectOnPlane(aim - transform().position(), transform().up());
    // At 45 degrees per second a turn of 90 takes 2 seconds. minRotateTime covers small turns,
    // where the guns still need time to pitch.
    battleShipTurretRotateAimDuration =
        std::max(Vector3::Angle(fromForward, toForward) / battleShipTurretRotateSpeed, minRotateTime);
    battleShipTurretRotateAimTime = 0;
    startBattleShipTurretRot = true;

    const Vector3 p = transform().InverseTransformPoint(aim);
    const Vector3 middle = battleShipGunRoot2
                               ? transform().InverseTransformPoint(battleShipGunRoot2->transform().position())
                               : Vector3::zero;
    // LookTo wants reach in x and height in y, so a local point (3, 10, 4) becomes (5, 10, 0)
    // before the middle gun's position is taken off. All three guns get this one vector.
    const Vector3 g = (Vector3(Vector3(p.x, 0, p.z).magnitude(), p.y, 0) - middle).normalized();
    for (T100Gun* gun : {battleShipGunRoot1.get(), battleShipGunRoot2.get(), battleShipGunRoot3.get()})
        if (gun) gun->LookTo(g, battleShipTurretRotateAimDuration);
    // The shells wait for the swing and a short settling time, because FireGun uses the muzzle's
    // direction at the moment it fires.
    DelayAction(battleShipTurretRotateAimDuration + kAimSettle, [this, target] { FireBattleShipShell(target); });
}

// Falls back from the effect to the gun and then to the turret itself, so the result is never
// null.
engine::Transform* T100Turret::MuzzleOf(BaseFX* fx, T100Gun* gun) {
    if (fx) return &fx->transform();
    if (gun) return &gun->transform();
    return &transform();
}

void T100Turret::FireGun(BaseFX* fx, T100Gun* gun, ExplosionObjectType type, float speed) {
    const engine::Transform* muzzle = MuzzleOf(fx, gun);
    // Only an active server issues the shell; the flash below plays on clients too.
    if (ServerActive()) {
        const ShellCommand cmd(NetFrame::TurretDelayedFrame(), muzzle->position(), muzzle->forward() * speed);
        SetExplosionObjectCommand(type, Xtension::GetMsgBytes(cmd), battleShipCannonDamage);
    }
    if (fx) fx->StartFX();
}

void T100Turret::FireBattleShipShell(const Vector3& target) {
    const int k = fireIndex;
    // Runs 0, 1, 2, 3 and back to 0. It moves on before the outer guns fire, so their shell type
    // is worked out from k and captured.
    fireIndex = k >= 3 ? 0 : k + 1;
    BaseFX* middleFX = battleShipGunFireFX2.get();
    const engine::Transform* muzzle = MuzzleOf(middleFX, battleShipGunRoot2.get());
    const float s2 = TTool::GetSqrSpeedOfParabolaTrajectory(target - muzzle->position(), muzzle->forward(),
                                                            CommonValue::LobberTankShellGravity());
    // A result of 900 gives 30 m/s before the clamp. Zero or less means no arc from this muzzle
    // reaches the target, and the test also keeps a negative number out of sqrt.
    const float speed = s2 > 0 ? std::clamp(std::sqrt(s2), minSpeed, maxSpeed) : kNoSpeed;
    FireGun(middleFX, battleShipGunRoot2.get(), MiddleShellType(k), speed);
    const ExplosionObjectType outer = OuterShellType(k);
    // The outer guns reuse the middle gun's speed but fire from their own muzzles.
    DelayAction(kOuterGunsDelay, [this, outer, speed] {
        FireGun(battleShipGunFireFX1.get(), battleShipGunRoot1.get(), outer, speed);
        FireGun(battleShipGunFireFX3.get(), battleShipGunRoot3.get(), outer, speed);
    });
}

// ---- change of form

void T100Turret::PlayTransSound() {
    if (engine::AudioSource* s = transSound.get()) s->Play();
}

void T100Turret::ScheduleSounds(std::initializer_list<float> times) {
    // Each time gets its own delayed action, so the list needs no order, and a value given twice
    // calls PlayTransSound twice.
    for (float t : times) DelayAction(t, [this] { PlayTransSound(); });
}

void T100Turret::BattleShipTrans(bool forward, const Vector3& /*target*/) {
    NetTankBody* body = TankBody();
    if (forward) {
        bodyAniCtrl.PlayForward();
        turretAniCtrl.PlayForward();
        PlayTransSound();
        SetSideTracksFollowTravel(true);
        ScheduleSounds({0.6f, Thirtieths(22), Thirtieths(26), Thirtieths(52), Thirtieths(56), 2.0f, Thirtieths(64),
                        Thirtieths(68), 2.4f});
        DelayAction(kTurretSwingStart, [this] {
            TurretTransRotation(true);
            PlayTransSound();
        });
        // Until this runs isTransState is still false, so shots asked for during the change take
        // the ordinary path.
        DelayAction(kTransDuration, [this] { CompleteForward(); });
        onStartOrFinishTrans.Invoke(true);
        return;
    }
    // Dropped at once, unlike on the way forward, so no new battleship shot is accepted while the
    // ship changes back.
    isTransState = false;
    if (body) body->canMove = false;
    bodyAniCtrl.PlayBack();
    turretAniCtrl.PlayBack();
    TurretTransRotation(false);
    PlayTransSound();
    for (T100Gun* gun : {battleShipGunRoot1.get(), battleShipGunRoot2.get(), battleShipGunRoot3.get()})
        if (gun) gun->TransformBack();
    ScheduleSounds({0.0f, Thirtieths(4), Thirtieths(8), Thirtieths(10), Thirtieths(14), 0.6f, 0.6f, Thirtieths(22),
                    Thirtieths(26), Thirtieths(44), Thirtieths(48), Thirtieths(52), Thirtieths(70)});
    DelayAction(kTransDuration, [this] { CompleteBackward(); });
}

void T100Turret::CompleteForward() {
    if (NetTankBody* body = TankBody()) {
        body->canMove = true;
        // The speed has to be read before it is set to 0, or the change back would restore 0.
        origionSpeed = body->BuffSpeed().BaseV();
        origionSpeedKept_ = true;
        body->BuffSpeed().SetBaseV(0);
        body->BuffRotateThreshold().SetBaseV(kShipRotateThreshold);
    }
    isTransState = true;
    // Locks the turret where it now points, so it does not swing to an earlier lock direction.
    SetLockDir(transform().forward());
}

void T100Turret::CompleteBackward() {
    if (NetTankBody* body = TankBody()) {
        body->canMove = true;
        // A change back that overtook the change forward found no speed to restore.
        if (origionSpeedKept_) body->BuffSpeed().SetBaseV(origionSpeed);
        body->BuffRotateThreshold().SetBaseV(kBackRotateThreshold);
    }
    origionSpeedKept_ = false;
    SetSideTracksFollowTravel(false);
    onStartOrFinishTrans.Invoke(false);
}

void T100Turret::TurretTransRotation(bool forward) {
    TRotation* tween = turretRotation.get();
    if (!tween) return;
    if (forward) {
        tween->from = Vector3(0, -180, 0);
        tween->to = Vector3(0, 0, 0);
    } else {
        // Starts from the present yaw: a turret at 90 turns to 180, the same rest angle that
        // ResetTransFX sets.
        float y = transform().localEulerAngles().y;
        const float end = y < -360 ? -180.0f : 180.0f;
        if (std::fabs(y) > 360) y = std::fmod(y, 360.0f);
        tween->from = Vector3(0, y, 0);
        tween->to = Vector3(0, end, 0);
    }
    // One tween serves both directions and may stand at its end, so it is rewound before playing.
    tween->percent = 0;
    tween->duration = kTurretSwingDuration;
    tween->Play(true);
}

// ---- garage

void T100Turret::ShowTransFX() { StartCoroutine(ShowTransRoutine()); }

engine::Routine T100Turret::ShowTransRoutine() {
    BattleShipTrans(true, Vector3::zero);
    // Waits in real time, so a stopped game clock does not hold up this wait.
    co_await engine::WaitForSecondsRealtime{kBattleshipShowDelay};
    BattleShipTrans(false, Vector3::zero);
}

void T100Turret::ResetTransFX() {
    bodyAniCtrl.ResetToStart();
    turretAniCtrl.ResetToStart();
    if (TRotation* tween = turretRotation.get()) {
        tween->Pause();
        tween->SetPercent(0);
    }
    // Comes after SetPercent because the tween's start may be the yaw of an earlier aim, not the
    // rest angle.
    transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
    // Ends a running ShowTransRoutine, whose change back would otherwise start on the turret just
    // reset.
    StopAllCoroutines();
}

void RegisterT100TurretTypes() { T100Turret::Fields(engine::ComponentRegistry::Register<T100Turret>("T100Turret")); }

}  // namespace game
