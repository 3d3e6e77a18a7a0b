#pragma once
// The record every touch-gesture event carries. Positions are screen pixels,
// origin bottom left, y up.
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {
class Entity;
}

namespace touch {

enum class SwipeDirection { None, Left, Right, Up, Down };

struct Gesture {
    // The finger's id as the input reports it; -1 on two-finger records.
    int fingerIndex = -1;
    // Fingers on the screen in this update, the ones lifting in it included.
    int touchCount = 0;
    engine::Vector2 position;       // two-finger records: the midpoint
    engine::Vector2 startPosition;  // where the finger (or the pair) started
    engine::Vector2 deltaPosition;  // movement since the previous update
    float deltaTime = 0.0f;         // unscaled seconds since the previous update
    float actionTime = 0.0f;        // unscaled seconds since the start
    // Two-finger records: the distance between the two fingers; 0 otherwise.
    float twoFingerDistance = 0.0f;

    // swipes (also filled on other records of the finger)
    engine::Vector2 swipeVector;  // position - startPosition
    float swipeLength = 0.0f;
    SwipeDirection swipe = SwipeDirection::None;

    // Filled only while the source's UI compatibility is on: whether the
    // touch started over a raycast-target interface element, and which.
    bool isOverGui = false;
    engine::Handle<engine::Entity> pickedUIElement;
};

}  // namespace touch
