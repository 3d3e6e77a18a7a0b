#pragma once
// One finger on the screen as the input source reports it for a frame.
// Positions are screen pixels with the origin at the bottom left, y up.
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;     // where the finger first touched down
    Vector2 deltaPosition;   // since the previous frame
    float deltaTime = 0.0f;  // seconds since the previous change of this touch
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;
};

}  // namespace engine
