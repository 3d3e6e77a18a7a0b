/*
 * These behaviours keep their own timers but act through the shared btTankController, which holds
 * the target, the turret and the flags the conditions read, and which must be set before they run.
 * OnStartBehaviour resets timers or gives a one-time order, and UpdateBehaviour does the work of
 * one fixed step. State not reset at the start, such as the walk's home, carries over from one run
 * to the next.
 */
#include "match/ai/BTBehaviours.h"

#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/AIWalk.h"
#include "framework/tools/TTool.h"
#include "match/ai/BTTankController.h"

namespace game {
namespace {

float StepTime(const engine::Component& c) { return static_cast<float>(c.entity().world().time().fixedDeltaTime); }

engine::Vector3 FlatOnGround(engine::Vector2 v) { return {v.x, 0, v.y}; }
}  // namespace

bool BTAttack::UpdateBehaviour() {
    // The float countdown of a whole number of steps ends a hair above zero
    // (1.5 s of 0.02 s steps does): count that as run out, so the shots
    // keep their spacing of lockTime and one step.
    constexpr float kRunOut = 1e-4f;
    // With lockTime 1.5 and steps of 0.02 s, 75 steps count down and the 76th fires, so shots are
    // 1.52 s apart.
    if (lTime > kRunOut) {
        lTime -= StepTime(*this);
    } else {
        lTime = lockTime;
        btTankController->RequestFireAtTarget();
    }
    return true;
}

// Forgets the earlier run; otherwise the distance between the old and new target positions would
// be taken for one step of travel and give a huge speed.
void BTFireWhenReady::OnStartBehaviour() {
    tracking = false;
    targetVelocity = engine::Vector3::zero;
}

engine::Vector3 BTFireWhenReady::LeadPoint(const engine::Vector3& muzzle, const engine::Vector3& position,
                                           const engine::Vector3& velocity, float shellSpeed) {
    // The meeting time t solves |d + v t| = s t, d from the muzzle to the
    // target: (v.v - s^2) t^2 + 2 (d.v) t + d.d = 0. The earliest positive
    // root is the shot; without one (a target that outruns the shell) the
    // shell goes where the target is.
    const engine::Vector3 d = position - muzzle;
    // For a target 30 units off on x, moving 6 a second along z, and a shell speed of 10: a = -64,
    // b = 0, c = 900, which gives t = 3.75 and an aim point 22.5 further along z.
    const float a = engine::Vector3::Dot(velocity, velocity) - shellSpeed * shellSpeed;
    const float b = 2 * engine::Vector3::Dot(d, velocity);
    const float c = engine::Vector3::Dot(d, d);
    float t = -1;
    // Target and shell are equally fast, so the square term vanishes and dividing by a would fail.
    // What remains, b t + c = 0, has a positive answer only when the target is closing in (b < 0).
    if (std::abs(a) < 1e-6f) {
        if (b < 0) t = -c / b;
    } else {
        const float disc = b * b - 4 * a * c;
        if (disc >= 0) {
            const float root = std::sqrt(disc);
            const float t1 = (-b - root) / (2 * a), t2 = (-b + root) / (2 * a);
            // Takes the smaller of two positive roots or the one that is positive; if neither is,
            // t stays at or below zero and the last line returns the plain position.
            t = t1 > 0 && (t1 < t2 || t2 <= 0) ? t1 : t2;
        }
    }
    return t > 0 ? position + velocity * t : position;
}

bool BTFireWhenReady::UpdateBehaviour() {
    BTTankController& c = *btTankController;
    if (!c.target) return true;
    const engine::Vector3 p = c.target->Center();
    const float step = StepTime(*this);
    // The first step only records a position, as a speed needs two; the step test also prevents a
    // division by zero.
    if (tracking && step > 0) {
        const engine::Vector3 v = (p - lastTargetPos) * (1.0f / step);
        // A running average: a target that sets off at 4 units a second is credited with 0.12
        // after one step and about 2.5 after 33.
        targetVelocity = targetVelocity * (1 - kVelocitySmoothing) + v * kVelocitySmoothing;
    }
    lastTargetPos = p;
    tracking = true;
    // Tested after the tracking above, so the average keeps up while the gun loads and is current
    // when it is ready.
    if (!c.AIFinisheCD()) return true;
    // Vertical travel is left out, so the aim keeps the height of the target's centre.
    const engine::Vector3 flatVelocity{targetVelocity.x, 0, targetVelocity.z};
    c.RequestFireAt(lead ? LeadPoint(c.Position(), p, flatVelocity, BaseTurret::kShellSpeed) : p);
    return true;
}

bool BTRectPatrol_Simple::UpdateBehaviour() {
    const double now = entity().world().time().time;
    // Set once and not cleared on a new start: the walk stays around the place of its very first
    // step.
    if (!inited) {
        inited = true;
        origionPos = btTankController->Position();
        lastRandomMoveTime = now;
        currentMoveVec = TTool::GetRandomVector2();
    }
    if (now - lastRandomMoveTime > randomMoveTimeInterval) {
        currentMoveVec = TTool::GetRandomVector2();
        lastRandomMoveTime = now;
    }
    if (keepInRegion) {
        const engine::Vector3 p = btTankController->Position();
        ai::KeepInRegion(currentMoveVec, p, origionPos, inRegion);
    }
    if (currentMoveVec.x != 0 || currentMoveVec.y != 0) btTankController->AIMoveTowards(currentMoveVec);
    return true;
}

// The two remembered positions are turned to once, here. RandomRotate merely draws its first
// waiting time, and RotateToNearestEnemy does its work in UpdateBehaviour.
void BTRotateTurret::OnStartBehaviour() {
    BaseTurret* turret = btTankController->turret.get();
    switch (type) {
        case RotateTurretType::RotateToHearFirePos:
            if (turret) turret->SerRotateTowards(btTankController->hearFirePos - btTankController->Position());
            break;
        case RotateTurretType::RotateToDamageSourcePos:
            if (turret) turret->SerRotateTowards(btTankController->damageSourcePos - btTankController->Position());
            break;
        case RotateTurretType::RandomRotate: intervalTime = TTool::GetRandomFloat(interval, 1); break;
        case RotateTurretType::RotateToNearestEnemy: break;
    }
}

bool BTRotateTurret::UpdateBehaviour() {
    if (type == RotateTurretType::RotateToNearestEnemy) {
        NetTankBody* tank = btTankController->TankBody();
        BaseTurret* turret = btTankController->turret.get();
        if (!tank || !turret) return true;
        // Chosen anew on each step, so the turret follows a moving enemy and changes over when
        // another comes closer. With no enemy the last order stands.
        if (BaseTankBody* nearest = tank->GetClosestTank(tank->GetEnemyTanks(true, false)))
            turret->SerRotateTowards(nearest->transform().position() - btTankController->Position());
        return true;
    }
    if (type != RotateTurretType::RandomRotate) return true;
    intervalTime -= StepTime(*this);
    if (intervalTime < 0) {
        intervalTime = TTool::GetRandomFloat(interval, 1);
        if (BaseTurret* turret = btTankController->turret.get())
            turret->SerRotateTowards(FlatOnGround(TTool::GetRandomVector2()));
    }
    return true;
}

void BTSetLostHearFire::OnStartBehaviour() { btTankController->hearFire = false; }

// Clears the flag on its steps as well as at the start, so a shot heard in between is dropped too.
bool BTSetLostHearFire::UpdateBehaviour() {
    btTankController->hearFire = false;
    return true;
}

// Makes BTIfLastTargetNotNull fail until BTIfFoundEnemy loses another target.
void BTSetLostLastTarget::OnStartBehaviour() { btTankController->lastTarget = nullptr; }

bool BTSetNoContinueNode::UpdateBehaviour() {
    btTankController->continueNode = nullptr;
    return true;
}

// Nothing here restores the old value at the end: the speed holds until something sets it again.
void BTSetSpeed::OnStartBehaviour() {
    if (NetTankBody* tank = btTankController->TankBody()) tank->BuffSpeed().SetBaseV(speed);
}

// Locks once, at the start; a target found later in the same run is not picked up until the next
// start.
void BTTurretLockTarget::OnStartBehaviour() {
    if (btTankController->target && btTankController->turret)
        btTankController->turret->SerLockTarget(btTankController->target.get());
}

void BTTurretLockTarget::OnEndBehaviour() {
    if (btTankController->turret) btTankController->turret->SerLockTarget(nullptr);
}

// The step that passes the limit still returns false. With keepSeconds 0.05 and steps of 0.02 s,
// three steps hold and the fourth returns true.
bool BTWaitSeconds::UpdateBehaviour() {
    if (recorder > keepSeconds) return true;
    recorder += StepTime(*this);
    return false;
}

void RegisterBTBehavioursTypes() {
    engine::ComponentRegistry::Register<BTAttack>("BTAttack").Field("lockTime", &BTAttack::lockTime);
    engine::ComponentRegistry::Register<BTFireWhenReady>("BTFireWhenReady").Field("lead", &BTFireWhenReady::lead);
    engine::ComponentRegistry::Register<BTRectPatrol_Simple>("BTRectPatrol_Simple");
    engine::ComponentRegistry::Register<BTRotateTurret>("BTRotateTurret")
        .Field("rotateType", &BTRotateTurret::type)  // "type" names the component
        .Field("interval", &BTRotateTurret::interval);
    engine::ComponentRegistry::Register<BTSetLostHearFire>("BTSetLostHearFire");
    engine::ComponentRegistry::Register<BTSetLostLastTarget>("BTSetLostLastTarget");
    engine::ComponentRegistry::Register<BTSetNoContinueNode>("BTSetNoContinueNode");
    engine::ComponentRegistry::Register<BTSetSpeed>("BTSetSpeed").Field("speed", &BTSetSpeed::speed);
    engine::ComponentRegistry::Register<BTTurretLockTarget>("BTTurretLockTarget");
    engine::ComponentRegistry::Register<BTWaitSeconds>("BTWaitSeconds")
        .Field("keepSeconds", &BTWaitSeconds::keepSeconds);
}

}  // namespace game
