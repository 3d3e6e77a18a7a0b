#pragma once
// Warns the local player who drives in circles: spinning on the spot is how
// some players stall a match, and online it can get an account banned. The
// warning comes after three full turns the same way within the last 40
// physics steps; then the count starts over. A change of turning sense, or
// a tank that cannot move at all, starts it over too.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseTankBody;

class TankRotationDetector : public TEngineBehaviour {
public:
    static const std::string kSpinWarning;

    engine::Handle<BaseTankBody> tankBody;
    static constexpr int32_t COUNT_LIMIT = 40;        // physics steps looked back on
    static constexpr int32_t ROTATE_COUNT_LIMIT = 3;  // full turns before the warning
    std::deque<float> rotateAngles;                   // degrees turned in each step, oldest first
    engine::Vector3 lastForward;
    bool lastClockWise = false;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
