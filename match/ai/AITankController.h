#pragma once
// The state-machine AI of a tank, placed on tank templates by level
// designers: patrol (a navigation path, a small square or way points) until
// an enemy enters the turret's view, lock on it for 1.5 s, fire, wait for
// the cooldown and lock again; a target lost from view is given up 1.5 s
// later. It starts delayActivate seconds of real time after the tank.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "match/ai/NPCTankController.h"

namespace engine {
class Transform;
struct Collision;
}  // namespace engine

namespace game {

class BaseTankBody;
class BaseTurret;

enum class AIState : int32_t { Patrol = 0, Locking = 1, CD = 2, LostTarget = 3 };
enum class PatrolType : int32_t { NavPathPatrol = 0, RectPatrol = 1, WayPointPatrol = 2 };

class AITankController : public NPCTankController {
public:
    static constexpr float LOCKING_TIME = 1.5f;
    static constexpr float LOST_TARGET_TIME = 1.5f;
    static constexpr float RANDOM_ROTATE_TURRET = 3.0f;
    static constexpr float REACH_POINT_RANGE = 0.5f;
    static constexpr float kStuckDistance = 1;
    static constexpr float kStuckInterval = 1;
    static constexpr float kStandAfterPath = 2;

    void Start() override;
    void OnDestroy() override;
    void MFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void OnGetDamage(engine::Entity* source);
    void SetPatrolState();
    void SetLockingState(BaseTankBody* enemy);
    void SetCDState() { aiState = AIState::CD; }
    void SetLostTargetState();
    static engine::Vector3 GetRandomPos();
    void GetNewPath(const engine::Vector3& target);
    void FixPath(const engine::Vector3& contactPoint);

    // template data
    PatrolType patrolType = PatrolType::RectPatrol;
    std::vector<engine::Handle<engine::Transform>> wayPoints;
    float aiSpeed = 1;
    float delayActivate = 2;

    static constexpr bool keepInRegion = true;
    static constexpr engine::Vector2 inRegion{2, 2};
    static constexpr float randomMoveTimeInterval = 2;

    AIState aiState = AIState::Patrol;
    engine::Handle<BaseTurret> turret;
    engine::Handle<BaseTankBody> foundedEnemy;
    float lockingTime = 0, lostTargetTime = 0, randomRotateTurretTime = 0;
    std::vector<engine::Vector3> pathPoints;
    int pointIndex = -1;
    float delayFindPath = kStandAfterPath;
    engine::Vector3 lastTimeLocation;
    float lastLocationTime = kStuckInterval;
    bool inited = false;
    engine::Vector3 origionPos;
    engine::Vector2 currentMoveVec;
    double lastRandomMoveTime = 0;
    int wayIndex = 0;

private:
    void UpdatePatrol(float dt);
    void UpdateLocking(float dt);
    void UpdateCDState();
    void UpdateLostTarget(float dt);
    void Patrol(float dt);
    void RectPatrol();
    void WayPointsPatrol();
    void PickRandomPath();
    // Enables the controller delayActivate seconds of real time after its start.
    engine::Routine ActivateThis();

    engine::Subscription damageSub_;
};

}  // namespace game
