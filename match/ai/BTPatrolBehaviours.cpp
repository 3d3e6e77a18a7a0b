/*
 * Turns goals into movement. A behaviour picks a goal, GetNewPath makes path corners of it, and
 * each Patrol call steers the tank towards the corner at pointIndex. That index is the state they
 * share: -1 means no path, the sign for the patrols to choose their next goal. BTMoveTo returns
 * Patrol's result and so holds the selector, while the other behaviours return true each tick and
 * leave it free to go on. BTWayPointPatrol steers straight at its points.
 */
#include "match/ai/BTPatrolBehaviours.h"

#include <cmath>
#include <optional>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/AIGoalHooks.h"
#include "match/ai/BTTankController.h"
#include "match/game/EnemyTankReviveController.h"
#include "match/map/BushReginController.h"

namespace game {
namespace {

constexpr float kFieldCentre = 150;

// Drops the height, so world z becomes the vector's y and a difference in height never keeps a
// corner from counting as reached.
engine::Vector2 FlatTo(const engine::Vector3& from, const engine::Vector3& to) {
    return {to.x - from.x, to.z - from.z};
}
}  // namespace

// A failed search leaves the old path state untouched: a patrol whose pointIndex is -1 stays
// without a path and asks again on its next update.
void BTPatrolBase::GetNewPath(const engine::Vector3& p) {
    engine::NavMeshPath path;
    if (!engine::NavMesh::CalculatePath(btTankController->Position(), p, engine::NavMesh::kAllAreas, path) ||
        path.status == engine::NavMeshPathStatus::PathInvalid)
        return;
    pathPoints = path.corners;
    if (pathPoints.size() >= 2) {
        // Corner 0 is where the path begins, at the tank itself, so the walk starts with corner 1.
        pointIndex = 1;
        btTankController->AIRotateTowrads(FlatTo(btTankController->Position(), pathPoints[1]));
    }
}

bool BTPatrolBase::Patrol() {
    if (pointIndex < 0 || pointIndex >= static_cast<int>(pathPoints.size())) {
        pointIndex = -1;
        return true;
    }
    const engine::Vector3 self = btTankController->Position();
    const engine::Vector2 to = FlatTo(self, pathPoints[pointIndex]);
    if (!btTankController->AIMoveTowards(to)) {
        // The 21st blocked move drops the path. That call still returns false; the next one finds
        // no path and returns true, which ends a BTMoveTo and follows a new goal in the patrols.
        if (++failedMoveTime > kMaxFailedMoves) {
            failedMoveTime = 0;
            pointIndex = -1;
        }
        return false;
    }
    // Both sides are squared, so 0.25 means within half a metre of the corner.
    if (to.x * to.x + to.y * to.y < SQR_RANGE) {
        if (++pointIndex >= static_cast<int>(pathPoints.size())) {
            pointIndex = -1;
            return true;
        }
    }
    return false;
}

// The goal is read once, at the start of a run; a target or blackboard place that moves later does
// not bend the path already under way.
void BTMoveTo::OnStartBehaviour() {
    BTTankController& c = *btTankController;
    switch (targetType) {
        case Destination::LastTargetPos: destinationPos = c.lastTargetPosition; break;
        case Destination::StartPlace: destinationPos = c.StartPosition(); break;
        case Destination::HearFirePlace: destinationPos = c.hearFirePos; break;
        case Destination::Target:
            if (!target) return;
            destinationPos = target->position();
            break;
        case Destination::BonusCube: destinationPos = c.bonusCubePosition; break;
    }
    GetNewPath(destinationPos);
}

bool BTRectPatrol::UpdateBehaviour() {
    NewRectPatrol();
    return true;
}

void BTRectPatrol::NewRectPatrol() {
    // GetNewPos is virtual, so BTRandomPatrol changes only the choice of goal and keeps this walk.
    if (pointIndex < 0) GetNewPath(GetNewPos());
    Patrol();
}

engine::Vector3 BTRectPatrol::GetNewPos() {
    // Each axis is drawn on its own: with halfSize 2 the goal lies in a square of 4 by 4 metres.
    // The start position is read anew for each goal, so the square moves with it.
    return btTankController->StartPosition() +
           engine::Vector3{engine::Random::Range(-halfSize, halfSize), 0, engine::Random::Range(-halfSize, halfSize)};
}

void BTDodgeRectPatrol::NewRectPatrol() {
    BTTankController& c = *btTankController;
    if (!c.target) return;
    if (pointIndex < 0) {
        const engine::Vector3 found = c.selfPosWhenFoundTarget;
        const engine::Vector3 t = c.target->transform().position();
        const engine::Vector3 f = engine::Vector3{t.x - found.x, 0, t.z - found.z}.normalized();
        // Turns the flat direction f by a quarter. With f = (0, 0, 1) the right side is (1, 0, 0)
        // and the left (-1, 0, 0).
        const engine::Vector3 side = rightSide ? engine::Vector3{f.z, 0, -f.x} : engine::Vector3{-f.z, 0, f.x};
        // Legs are measured from the spot where the target was found, not from the tank's present
        // place, so repeated dodges do not drift away. With halfSize 2 the goals lie about 2
        // metres to either side of it.
        const engine::Vector3 dodge =
            found + side * (halfSize + engine::Random::Range(-0.3f, 0.3f)) + f * engine::Random::Range(-0.5f, 0.5f);
        rightSide = !rightSide;
        GetNewPath(dodge);
    }
    Patrol();
}

namespace {
// The nearest living enemy's position, for the movers that keep away from one.
std::optional<engine::Vector3> Threat(BTTankController& c) {
    // A target already held wins, even when another enemy is closer.
    if (c.target) return c.target->transform().position();
    NetTankBody* tank = c.TankBody();
    if (BaseTankBody* nearest = tank ? tank->GetClosestTank(tank->GetEnemyTanks(true, false)) : nullptr)
        return nearest->transform().position();
    return std::nullopt;
}
}  // namespace

bool BTKeepDistance::UpdateBehaviour() {
    BTTankController& c = *btTankController;
    const std::optional<engine::Vector3> threat = Threat(c);
    if (!threat) return true;
    if (pointIndex < 0) {
        const engine::Vector3 self = c.Position();
        engine::Vector3 to{threat->x - self.x, 0, threat->z - self.z};
        // The length has to be taken before the next line normalises the vector.
        const float range = to.magnitude();
        to = to.normalized();
        const engine::Vector3 side = rightSide ? engine::Vector3{to.z, 0, -to.x} : engine::Vector3{-to.z, 0, to.x};
        rightSide = !rightSide;
        float in = 0;
        // A negative value backs away and a positive one closes in, by just the distance missing.
        // With the default ranges, 10 metres gives -4, 30 gives 6, and anything from 14 to 24
        // gives a pure sideways leg.
        if (range < nearRange) in = range - nearRange;
        else if (range > farRange) in = range - farRange;
        GetNewPath(self + side * (strafe + engine::Random::Range(-1.0f, 1.0f)) + to * in);
    }
    Patrol();
    return true;
}

bool BTRetreat::UpdateBehaviour() {
    BTTankController& c = *btTankController;
    const std::optional<engine::Vector3> threat = Threat(c);
    if (!threat) return true;
    if (pointIndex < 0) {
        const engine::Vector3 self = c.Position();
        const engine::Vector3 away = engine::Vector3{self.x - threat->x, 0, self.z - threat->z}.normalized();
        const engine::Vector3 side =
            rightSide ? engine::Vector3{away.z, 0, -away.x} : engine::Vector3{-away.z, 0, away.x};
        rightSide = !rightSide;
        // Half a part of side to one part of away slants the leg by about 27 degrees. With away
        // (0, 0, 1), side (1, 0, 0) and distance 16, the goal is about 7.2 metres across and 14.3
        // back.
        engine::Vector3 goal = self + (away + side * 0.5f).normalized() * distance;
        // A bush nearer than the goal, and not nearer the enemy than this
        // tank is, hides the tank on the way.
        if (BushReginController* bushes = BushReginController::Instance()) {
            const float fromThreat = (self - *threat).sqrMagnitude();
            // Starts at the goal's own squared distance and shrinks with each bush accepted, so
            // the nearest bush that qualifies wins and the plain goal stays when none does.
            float best = (goal - self).sqrMagnitude();
            for (const engine::Handle<engine::Transform>& bush : bushes->normalBushes) {
                if (!bush) continue;
                const engine::Vector3 b = bush->position();
                const float d = (b - self).sqrMagnitude();
                if (d < best && (b - *threat).sqrMagnitude() >= fromThreat) {
                    best = d;
                    goal = b;
                }
            }
        }
        GetNewPath(goal);
    }
    Patrol();
    return true;
}

// The sources are tried in order: the capture place, the custom map's own position, then the open
// field. Rays cast downwards put the goal on the ground where they hit.
engine::Vector3 BTRandomPatrol::GetNewPos() {
    const uint32_t ground = engine::LayerMask::GetMask({"Default"});
    const auto centreSpot = [] {
        return engine::Vector3{kFieldCentre + engine::Random::Range(-3.0f, 3.0f), 12,
                               kFieldCentre + engine::Random::Range(-2.0f, 2.0f)};
    };
    AIGoalHooks& hooks = AIGoalHooks::Current();
    engine::RaycastHit hit;
    if (AIGoalHooks::CaptureZoneModeRunning()) {
        // Stay on the ground around the capture place (the field's centre
        // without one).
        const std::optional<engine::Vector3> place =
            hooks.capturePlacePosition ? hooks.capturePlacePosition() : std::nullopt;
        // The start is raised 4 metres above the place so that the downward ray begins over the
        // ground there.
        const engine::Vector3 base =
            place ? *place + engine::Vector3{engine::Random::Range(-3.0f, 3.0f), 4, engine::Random::Range(-2.0f, 2.0f)}
                  : centreSpot();
        if (ground != 0 && engine::Physics::Raycast(base, engine::Vector3{0, -1, 0}, hit, 1000, ground))
            return hit.point;
        return centreSpot();
    }
    // A hook that returns nothing falls through to the open field below.
    if (hooks.customMapRandomPosition)
        if (const std::optional<engine::Vector3> p = hooks.customMapRandomPosition()) return *p;
    // The field is laid out around its centre and closed by walls on the
    // "Bound" layer: go a random way out from the centre, short of the wall.
    const engine::Vector3 o{kFieldCentre, 50, kFieldCentre};
    // The range is a full turn in radians.
    const float a = engine::Random::Range(0.0f, 6.2831855f);
    const engine::Vector3 dir{std::cos(a), 0, std::sin(a)};
    const uint32_t bound = engine::LayerMask::GetMask({"Bound"});
    // Without a wall to measure against, the goal comes from a fixed box around the centre, 20
    // metres either way in x and 9 in z.
    if (bound == 0 || !engine::Physics::Raycast(o, dir, hit, 1000, bound))
        return {kFieldCentre + engine::Random::Range(-20.0f, 20.0f), 10,
                kFieldCentre + engine::Random::Range(-9.0f, 9.0f)};
    // The distance is drawn evenly along the ray: a wall 60 metres out gives 0 to 60. Goals
    // therefore lie denser near the centre than near the walls.
    const engine::Vector3 q = o + dir * engine::Random::Range(0.0f, hit.distance);
    if (ground != 0 && engine::Physics::Raycast(q, engine::Vector3{0, -1, 0}, hit, 1000, ground)) return hit.point;
    return {q.x, 6, q.z};
}

void BTWayPointPatrol::OnStartBehaviour() {
    if (NetTankBody* tank = btTankController->TankBody()) tank->BuffSpeed().SetBaseV(2);
}

bool BTWayPointPatrol::UpdateBehaviour() {
    // An empty list is looked up again each tick, so points that the revive controller gets later
    // are still picked up. Once copied, the list is kept.
    if (wayPoints.empty())
        if (auto* revive = btTankController->GetComponentInParent<EnemyTankReviveController>(true);
            revive && !revive->patrolPoints.empty())
            wayPoints = revive->patrolPoints;
    if (wayPoints.empty()) return true;
    // Must follow the empty test, as a remainder by zero is undefined. It brings an index beyond
    // the list back into range: 5 with 3 points becomes 2.
    wayIndex %= static_cast<int>(wayPoints.size());
    const engine::Transform* point = wayPoints[wayIndex].get();
    if (!point) return true;
    const engine::Vector2 to = FlatTo(btTankController->Position(), point->position());
    // The result is not needed: a blocked tank stays where it is and tries the same point next
    // tick.
    btTankController->AIMoveTowards(to);
    if (to.x * to.x + to.y * to.y < REACH_POINT_RANGE * REACH_POINT_RANGE)
        wayIndex = (wayIndex + 1) % static_cast<int>(wayPoints.size());
    return true;
}

void RegisterBTPatrolBehavioursTypes() {
    engine::ComponentRegistry::Register<BTMoveTo>("BTMoveTo")
        .Field("targetType", &BTMoveTo::targetType)
        .Field("target", &BTMoveTo::target);
    engine::ComponentRegistry::Register<BTRectPatrol>("BTRectPatrol").Field("halfSize", &BTRectPatrol::halfSize);
    // Inherits brings in halfSize, which is registered on BTRectPatrol, so templates can set it
    // here too.
    engine::ComponentRegistry::Register<BTDodgeRectPatrol>("BTDodgeRectPatrol")
        .Inherits<BTRectPatrol>()
        .Field("rightSide", &BTDodgeRectPatrol::rightSide);
    engine::ComponentRegistry::Register<BTRandomPatrol>("BTRandomPatrol").Inherits<BTRectPatrol>();
    engine::ComponentRegistry::Register<BTKeepDistance>("BTKeepDistance")
        .Field("nearRange", &BTKeepDistance::nearRange)
        .Field("farRange", &BTKeepDistance::farRange)
        .Field("strafe", &BTKeepDistance::strafe);
    engine::ComponentRegistry::Register<BTRetreat>("BTRetreat").Field("distance", &BTRetreat::distance);
    engine::ComponentRegistry::Register<BTWayPointPatrol>("BTWayPointPatrol")
        .Field("wayPoints", &BTWayPointPatrol::wayPoints);
}

}  // namespace game
