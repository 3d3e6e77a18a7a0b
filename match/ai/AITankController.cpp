/*
 * Runs a four-state machine once per fixed step: patrol looks for an enemy, locking counts down
 * and fires, CD waits for the gun and locks again, and a lost target leads back to patrol. The
 * Set...State methods reset the timer of the state they enter, and the Update... methods decide
 * when to leave it. Movement is ordered only from patrol, so the tank gets no new move orders
 * while it fights. Path patrol shares pathPoints and pointIndex with the collision handler, which
 * bends the path around walls.
 */
#include "match/ai/AITankController.h"

#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/AIGoalHooks.h"
#include "match/ai/AIWalk.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/TTool.h"

namespace game {
namespace {

// Compared with the upward part of a contact normal: a smaller value means a surface steeper than
// 50 degrees.
constexpr float kCosWallSlope = 0.64278764f;  // cos 50 degrees

engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.z}; }
}  // namespace

void AITankController::Start() {
    NetTankBody* tank = TankBody();
    if (tank) {
        turret = tank->GetComponentInChildren<BaseTurret>(true);
        lastTimeLocation = tank->transform().position();
        // Live from here on, before the activation delay ends: OnGetDamage tests no enabled flag,
        // so a hit can already turn the turret during the wait.
        damageSub_ = tank->onGetDamageFromEntity.Subscribe([this](engine::Entity* s) { OnGetDamage(s); });
        if (TankBaseSceneController::GetGameSceneType() != GameSceneType::OnLine) tank->BuffSpeed().SetBaseV(aiSpeed);
    }
    // Online battles override the patrol type chosen in the template.
    if (TankBaseSceneController::GetGameSceneType() == GameSceneType::OnLine) patrolType = PatrolType::NavPathPatrol;
    // Switched off first, then the routine switches it on again after the delay.
    SetEnabled(false);
    StartCoroutine(ActivateThis());
}

engine::Routine AITankController::ActivateThis() {
    // Real time: a pause or a slowed battle does not shorten the wait.
    co_await engine::WaitForSecondsRealtime{delayActivate};
    SetEnabled(true);
}

// The handler holds a raw this, so the subscription must not outlive the controller.
void AITankController::OnDestroy() { damageSub_ = {}; }

void AITankController::MFixedUpdate() {
    if (!Activated()) return;
    NetTankBody* tank = TankBody();
    // The state updates fetch the tank again and use it without a null test; they rely on this
    // check.
    if (!tank || !tank->IsHoldedObject()) return;
    const float dt = static_cast<float>(entity().world().time().fixedDeltaTime);
    switch (aiState) {
        case AIState::Patrol: UpdatePatrol(dt); break;
        case AIState::Locking: UpdateLocking(dt); break;
        case AIState::CD: UpdateCDState(); break;
        case AIState::LostTarget: UpdateLostTarget(dt); break;
    }
}

void AITankController::SetPatrolState() {
    aiState = AIState::Patrol;
    randomRotateTurretTime = 0;
}

// Entering the state restarts the full countdown, also when coming back from CD, so two shots are
// at least the cooldown plus LOCKING_TIME apart.
void AITankController::SetLockingState(BaseTankBody* enemy) {
    aiState = AIState::Locking;
    lockingTime = LOCKING_TIME;
    foundedEnemy = enemy;
    if (turret) turret->SerLockTarget(enemy);
}

void AITankController::SetLostTargetState() {
    aiState = AIState::LostTarget;
    lostTargetTime = LOST_TARGET_TIME;
    if (turret) turret->SerLockTarget(nullptr);
}

void AITankController::UpdatePatrol(float dt) {
    NetTankBody* tank = TankBody();
    // Looked up before any walking: the step that spots an enemy locks on it and gives no move
    // order.
    if (BaseTankBody* enemy = tank->GetClosestEnemyInViewField()) {
        SetLockingState(enemy);
        return;
    }
    randomRotateTurretTime += dt;
    if (randomRotateTurretTime > RANDOM_ROTATE_TURRET) {
        randomRotateTurretTime = 0;
        const engine::Vector2 r = TTool::GetRandomVector2();
        if (turret) turret->SerRotateTowards({r.x, 0, r.y});
    }
    switch (patrolType) {
        case PatrolType::WayPointPatrol: WayPointsPatrol(); break;
        case PatrolType::RectPatrol: RectPatrol(); break;
        case PatrolType::NavPathPatrol: Patrol(dt); break;
    }
}

void AITankController::UpdateLocking(float dt) {
    if (!foundedEnemy || !turret || !turret->IfTargetInViewField(foundedEnemy.get()) ||
        foundedEnemy->CurrentHealth() <= 0) {
        SetLostTargetState();
        return;
    }
    lockingTime -= dt;
    // Both must hold: if the aiming time runs out while the gun is still loading, the shot waits
    // for the gun.
    if (lockingTime < 0 && turret->CanFireAndFinishedCD()) {
        turret->RequestFireAt(foundedEnemy->Center());
        SetCDState();
    }
}

void AITankController::UpdateCDState() {
    if (!foundedEnemy || !turret || !turret->IfTargetInViewField(foundedEnemy.get())) {
        SetLostTargetState();
        return;
    }
    if (turret->CanFireAndFinishedCD()) SetLockingState(foundedEnemy.get());
    // Comes after the possible switch to locking so that a dead target wins and the state ends as
    // patrol.
    if (foundedEnemy->CurrentHealth() <= 0) SetPatrolState();
}

// Accepts whichever enemy comes into view, not just the lost one. The time limit is tested last,
// so an enemy seen on the final step is still locked.
void AITankController::UpdateLostTarget(float dt) {
    lostTargetTime -= dt;
    if (BaseTankBody* enemy = TankBody()->GetClosestEnemyInViewField()) {
        SetLockingState(enemy);
        return;
    }
    if (lostTargetTime < 0) SetPatrolState();
}

// Turns the turret toward the attacker only while there is no enemy to aim at; in locking and CD
// the turret stays with its target.
void AITankController::OnGetDamage(engine::Entity* source) {
    NetTankBody* tank = TankBody();
    if (!source || !turret || !tank) return;
    if (aiState == AIState::Patrol || aiState == AIState::LostTarget)
        turret->SerRotateTowards(source->transform().position() - tank->transform().position());
}

engine::Vector3 AITankController::GetRandomPos() {
    // Battle maps are laid out around x 150, z 150; the capture zone sits in
    // the middle.
    if (AIGoalHooks::CaptureZoneModeRunning())
        return {150 + engine::Random::Range(-3.0f, 3.0f), 4, 150 + engine::Random::Range(-2.0f, 2.0f)};
    return {150 + engine::Random::Range(-29.0f, 29.0f), 4, 150 + engine::Random::Range(-15.0f, 15.0f)};
}

// A failed search leaves the old path and index untouched: a tank under way keeps driving, and one
// without a path keeps index -1, so Patrol tries again on its next step.
void AITankController::GetNewPath(const engine::Vector3& target) {
    engine::NavMeshPath path;
    if (!engine::NavMesh::CalculatePath(transform().position(), target, engine::NavMesh::kAllAreas, path) ||
        path.status == engine::NavMeshPathStatus::PathInvalid || path.corners.empty())
        return;
    pathPoints = path.corners;
    pointIndex = 0;
}

// Takes x and z of the random goal and drops a ray from height 20 to find the ground there; the
// goal's own height is not used.
void AITankController::PickRandomPath() {
    const engine::Vector3 p = GetRandomPos();
    engine::RaycastHit hit;
    // With no ground below, the hit point would be the zero vector, a goal
    // far off the map: the goal is discarded and the next step draws again.
    if (!engine::Physics::Raycast({p.x, 20, p.z}, {0, -1, 0}, hit, 1000.0f, engine::LayerMask::kEverything)) return;
    GetNewPath(hit.point);
}

// Follows the path corner by corner. An index of -1 means no path; it is set after the last
// corner, together with a pause of kStandAfterPath, so the tank stands for 2 s before it draws a
// new goal. The same pause precedes the first path.
void AITankController::Patrol(float dt) {
    if (delayFindPath > 0) {
        delayFindPath -= dt;
        return;
    }
    if (!engine::NavMesh::available()) engine::NavMesh::Build();
    if (pointIndex < 0) PickRandomPath();
    if (pointIndex < 0) return;
    NetTankBody* tank = TankBody();
    const engine::Vector3 self = tank->transform().position();
    lastLocationTime -= dt;
    if (lastLocationTime < 0) {
        lastLocationTime = kStuckInterval;
        // Compares positions about a second apart: a tank that got 0.4 units further counts as
        // stuck and draws another goal, while one that moved 3 units keeps its path.
        if ((self - lastTimeLocation).magnitude() < kStuckDistance) PickRandomPath();
        lastTimeLocation = self;
    }
    // Checked again because the stuck test may have replaced the path.
    if (pointIndex < 0 || pointIndex >= static_cast<int>(pathPoints.size())) return;
    const engine::Vector3 corner = pathPoints[pointIndex];
    tank->ApplyMoveTowards(Flat(corner - self));
    if ((corner - self).magnitude() < REACH_POINT_RANGE) {
        if (++pointIndex >= static_cast<int>(pathPoints.size())) {
            pointIndex = -1;
            delayFindPath = kStandAfterPath;
        }
    }
}

void AITankController::RectPatrol() {
    NetTankBody* tank = TankBody();
    const double now = entity().world().time().time;
    // Home is where the tank stands on its first patrol step, not where it was created.
    if (!inited) {
        inited = true;
        origionPos = tank->transform().position();
        lastRandomMoveTime = now;
        currentMoveVec = TTool::GetRandomVector2();
    }
    if (now - lastRandomMoveTime > randomMoveTimeInterval) {
        currentMoveVec = TTool::GetRandomVector2();
        lastRandomMoveTime = now;
    }
    const engine::Vector3 p = tank->transform().position();
    if (keepInRegion) {
        // Runs on each step, between the random draws too. With home at x 10 and a half extent of
        // 2, a tank at x 12.5 heading (0.6, 0.8) is turned to (-0.6, 0.8).
        ai::KeepInRegion(currentMoveVec, p, origionPos, inRegion);
    }
    if (currentMoveVec.x != 0 || currentMoveVec.y != 0) tank->ApplyMoveTowards(currentMoveVec);
}

void AITankController::WayPointsPatrol() {
    if (wayPoints.empty()) return;
    // Brings the index back into range if the list has become shorter; the emptiness test above
    // keeps the modulo from dividing by zero.
    wayIndex %= static_cast<int>(wayPoints.size());
    const engine::Transform* point = wayPoints[wayIndex].get();
    if (!point) return;
    NetTankBody* tank = TankBody();
    const engine::Vector2 to = Flat(point->position() - tank->transform().position());
    tank->ApplyMoveTowards(to);
    if (to.magnitude() < REACH_POINT_RANGE) wayIndex = (wayIndex + 1) % static_cast<int>(wayPoints.size());
}

void AITankController::OnCollisionEnter(const engine::Collision& collision) {
    const engine::Vector3 forward = transform().forward();
    for (const engine::ContactPoint& c : collision.contacts) {
        // A 30 degree ramp gives about 0.87 and is ignored, a vertical wall gives 0. The second
        // test keeps surfaces that face the tank's front, so brushing a wall behind it changes
        // nothing.
        if (engine::Vector3::Dot(c.normal, engine::Vector3::up) < kCosWallSlope &&
            engine::Vector3::Dot(forward, c.normal) < 0) {
            FixPath(c.point);
            return;
        }
    }
}

// Adds a detour point one unit from the tank, away from the side that was hit and slightly
// forward. A contact at local (0.5, 0, 1) gives the offset (-0.5, 0, 0.25), normalized to about
// (-0.89, 0, 0.45): left of the tank. Without a path to bend it does nothing.
void AITankController::FixPath(const engine::Vector3& contactPoint) {
    if (pointIndex < 0 || pointIndex >= static_cast<int>(pathPoints.size())) return;
    const engine::Transform& t = transform();
    engine::Vector3 d = t.InverseTransformDirection(t.position() - contactPoint);
    d = engine::Vector3{d.x, 0, std::abs(d.x) * 0.5f}.normalized();
    const engine::Vector3 s = t.position() + t.TransformDirection(d);
    // A corner closer than 2 units to the detour is replaced by it; a farther one is kept and
    // follows it. Either way pointIndex now names the detour.
    if ((s - pathPoints[pointIndex]).magnitude() < 2) pathPoints[pointIndex] = s;
    else pathPoints.insert(pathPoints.begin() + pointIndex, s);
}

void RegisterAITankControllerTypes() {
    engine::ComponentRegistry::Register<AITankController>("AITankController")
        .Field("patrolType", &AITankController::patrolType)
        .Field("wayPoints", &AITankController::wayPoints)
        .Field("aiSpeed", &AITankController::aiSpeed)
        .Field("delayActivate", &AITankController::delayActivate);
}

}  // namespace game
