#pragma once
// Small helpers the AI controllers share.
#include <cmath>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game::ai {

// Turns a random-walk direction back toward its origin once the walker has
// left the square of half extents inRegion (x, z) around it.
inline void KeepInRegion(engine::Vector2& dir, const engine::Vector3& at, const engine::Vector3& origin,
                         const engine::Vector2& inRegion) {
    if (at.x > origin.x + inRegion.x) dir.x = -std::abs(dir.x);
    else if (at.x < origin.x - inRegion.x) dir.x = std::abs(dir.x);
    if (at.z > origin.z + inRegion.y) dir.y = -std::abs(dir.y);
    else if (at.z < origin.z - inRegion.y) dir.y = std::abs(dir.y);
}

}  // namespace game::ai
