#pragma once
// The simple behaviours of the AI behaviour tree: fire, turret turns and
// lock, speed, waiting and the blackboard resets. All but BTWaitSeconds are
// done in one step (return true), so they never hold the selector.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "match/ai/BTObject.h"

namespace game {

// Fires at the target every lockTime (plus the step that fires).
class BTAttack : public BTBehaviour {
public:
    void OnStartBehaviour() override { lTime = lockTime; }
    bool UpdateBehaviour() override;

    float lockTime = 1.5f;  // template data
    float lTime = 1.5f;
};

// A random walk around where it began, without a path.
class BTRectPatrol_Simple : public BTBehaviour {
public:
    static constexpr float randomMoveTimeInterval = 2;
    static constexpr bool keepInRegion = true;
    static constexpr engine::Vector2 inRegion{2, 2};

    bool UpdateBehaviour() override;

    bool inited = false;
    engine::Vector3 origionPos;
    engine::Vector2 currentMoveVec;
    double lastRandomMoveTime = 0;
};

// Fires at the target the moment the gun (or the skill that stands for it)
// is ready, rather than on a fixed beat. With `lead` it aims where the target
// will be when the shell arrives, from the target's travel averaged over
// about a second: a shell aimed at where a driving tank is flies behind it,
// while a tank that strafes to and fro averages out to where it stands.
class BTFireWhenReady : public BTBehaviour {
public:
    static constexpr float kVelocitySmoothing = 0.03f;  // weight of the newest step (of 0.02 s)

    void OnStartBehaviour() override;
    bool UpdateBehaviour() override;
    // Where to aim at a target at `position` moving by `velocity`, for shells
    // of `shellSpeed` from `muzzle`.
    static engine::Vector3 LeadPoint(const engine::Vector3& muzzle, const engine::Vector3& position,
                                     const engine::Vector3& velocity, float shellSpeed);

    bool lead = true;  // template data
    engine::Vector3 lastTargetPos;
    engine::Vector3 targetVelocity;
    bool tracking = false;
};

class BTRotateTurret : public BTBehaviour {
public:
    // RotateToNearestEnemy looks the way of the nearest living enemy, seen or
    // not, as a player who sees the whole field does.
    enum class RotateTurretType : int32_t {
        RandomRotate = 0,
        RotateToDamageSourcePos = 1,
        RotateToHearFirePos = 2,
        RotateToNearestEnemy = 3
    };

    void OnStartBehaviour() override;
    bool UpdateBehaviour() override;

    RotateTurretType type = RotateTurretType::RandomRotate;  // template data
    float interval = 3;                                      // template data
    float intervalTime = 3;
};

class BTSetLostHearFire : public BTBehaviour {
public:
    void OnStartBehaviour() override;
    bool UpdateBehaviour() override;
};

class BTSetLostLastTarget : public BTBehaviour {
public:
    void OnStartBehaviour() override;
    bool UpdateBehaviour() override { return true; }
};

// Releases the pinned continue node.
class BTSetNoContinueNode : public BTBehaviour {
public:
    bool UpdateBehaviour() override;
};

class BTSetSpeed : public BTBehaviour {
public:
    void OnStartBehaviour() override;
    bool UpdateBehaviour() override { return true; }

    float speed = 4;  // template data
};

class BTTurretLockTarget : public BTBehaviour {
public:
    void OnStartBehaviour() override;
    void OnEndBehaviour() override;
    bool UpdateBehaviour() override { return true; }
};

// Holds the selector for keepSeconds of physics time.
class BTWaitSeconds : public BTBehaviour {
public:
    void OnStartBehaviour() override { recorder = 0; }
    bool UpdateBehaviour() override;

    float keepSeconds = 5;  // template data
    float recorder = 0;
};

}  // namespace game
