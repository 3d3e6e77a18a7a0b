#pragma once
// The fixed flight plan of a ballistic missile: an accelerating climb, a climb
// at cruise speed, a quarter turn to level flight at cruise height, level
// flight to above the target, a quarter turn down and a free-falling dive.
// The plan is worked out once at launch from the launch point and the target,
// and the pose at any time after launch follows from it alone, so every peer
// flies the same path from the same command.
//
// Kept apart from the missile so the path can be computed and checked without
// a world; the missile derives from it, which keeps the template field names.
#include "engine/math/Vector3.h"

namespace game {

enum class BallisticMissileState {
    State0 = 0,  // launched, no phase yet
    State1 = 1,  // accelerating climb
    State2 = 2,  // constant-speed climb
    State3 = 3,  // turn to level
    State4 = 4,  // level flight
    State5 = 5,  // turn down
    State6 = 6,  // dive
};

class BallisticMotion {
public:
    static constexpr float kPi = 3.1415927f;
    static constexpr float kHalfPi = 1.5707964f;

    // Where the plan puts the missile at a time after launch. The dive has no
    // pose: the missile falls under physics from where the turn left it.
    struct Pose {
        BallisticMissileState state = BallisticMissileState::State0;
        engine::Vector3 position;
        // Zero while climbing (the missile keeps its launch pose, nose up).
        engine::Vector3 facing;
    };

    // Plans the flight from position (the launch point) to targetPos. A target
    // closer than two turn radii is pushed out so both turns fit; a target
    // above the cruise height raises it.
    void InitMotion(const engine::Vector3& position);
    Pose PoseAt(float tau) const;
    BallisticMissileState StateAt(float tau) const;

    // template values
    float speed = 14;              // cruise speed, m/s
    float relatieveFlyHeight = 8;  // cruise height above the launch point, m
    float a = 40;                  // climb acceleration, m/s²
    float r = 1;                   // radius of the two quarter turns, m

    // the plan
    engine::Vector3 startPos;
    engine::Vector3 targetPos;  // x and z may be pushed out
    float targetH = 0;          // cruise height (absolute)
    engine::Vector3 targetTopPos;
    engine::Vector3 direction;  // horizontal, unit
    // phase ends, seconds after launch
    float t0 = 0;
    float t1 = 0;
    float t2 = 0;
    float t3 = 0;
    float t4 = 0;
    float h1 = 0;  // height of the constant-speed climb
    float aH = 0;  // height gained while accelerating
};

}  // namespace game
