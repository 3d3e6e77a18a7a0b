#pragma once
// The walking behaviours of the AI behaviour tree. BTPatrolBase follows a
// navigation path corner by corner through the controller's guarded move;
// more than 20 blocked moves drop the path. BTMoveTo walks to one goal and
// holds the selector until it is there; the square, dodge and random
// patrols pick a new goal whenever they have no path. The way-point patrol
// walks its points in a loop without a path.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "match/ai/BTObject.h"

namespace engine {
class Transform;
}

namespace game {

class BTPatrolBase : public BTBehaviour {
public:
    static constexpr float SQR_RANGE = 0.25f;
    static constexpr int kMaxFailedMoves = 20;

    void GetNewPath(const engine::Vector3& p);
    // true without a path or once past its last corner.
    bool Patrol();

    int pointIndex = -1;
    std::vector<engine::Vector3> pathPoints;
    int failedMoveTime = 0;
};

class BTMoveTo : public BTPatrolBase {
public:
    enum class Destination : int32_t {
        LastTargetPos = 0,
        StartPlace = 1,
        HearFirePlace = 2,
        Target = 3,
        BonusCube = 4  // the place BTIfBonusCubeLeft found
    };

    void OnStartBehaviour() override;
    bool UpdateBehaviour() override { return Patrol(); }

    Destination targetType = Destination::LastTargetPos;  // template data
    engine::Handle<engine::Transform> target;             // template data
    engine::Vector3 destinationPos;
};

// Walks to random points of a square of halfSize around the start position.
class BTRectPatrol : public BTPatrolBase {
public:
    bool UpdateBehaviour() override;
    virtual void NewRectPatrol();
    virtual engine::Vector3 GetNewPos();

    float halfSize = 2;  // template data
};

// Strafes beside the spot where the target was found, a side at a time.
class BTDodgeRectPatrol : public BTRectPatrol {
public:
    void OnEndBehaviour() override { pointIndex = -1; }
    void NewRectPatrol() override;

    bool rightSide = true;  // template data
};

// Walks to random points of the whole battle field.
class BTRandomPatrol : public BTRectPatrol {
public:
    engine::Vector3 GetNewPos() override;
};

// Fights at a range: drives across the line to the target, a side at a
// time, so that shells aimed where it was miss, and steps out when nearer
// than nearRange or in when farther than farRange.
class BTKeepDistance : public BTPatrolBase {
public:
    void OnEndBehaviour() override { pointIndex = -1; }
    bool UpdateBehaviour() override;

    float nearRange = 14;  // template data
    float farRange = 24;   // template data
    float strafe = 5;      // template data: metres across per leg
    bool rightSide = true;
};

// Falls back from the target, out of its sight and its reach, across the
// line it fires along; a bush on the way back is the cover it makes for.
class BTRetreat : public BTPatrolBase {
public:
    void OnEndBehaviour() override { pointIndex = -1; }
    bool UpdateBehaviour() override;

    float distance = 16;  // template data: metres per leg
    bool rightSide = true;
};

class BTWayPointPatrol : public BTBehaviour {
public:
    static constexpr float REACH_POINT_RANGE = 0.5f;

    void OnStartBehaviour() override;
    bool UpdateBehaviour() override;

    std::vector<engine::Handle<engine::Transform>> wayPoints;  // template data
    int wayIndex = 0;
};

}  // namespace game
