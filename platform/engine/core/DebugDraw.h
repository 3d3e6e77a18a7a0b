#pragma once
// Development rays and lines. Nothing is drawn; the newest rays are kept so a
// test or a tool can see what a component drew. Main thread only.
#include <cstddef>
#include <deque>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

struct DebugRay {
    Vector3 start;
    Vector3 direction;  // the ray ends at start + direction
    Color color;
};

class DebugDraw {
public:
    // Older rays are dropped past this many, so a tool drawing every step
    // never grows without limit.
    static constexpr size_t kMaxRays = 256;

    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color);
    // oldest first
    static const std::deque<DebugRay>& rays();
    static void Clear();
};

}  // namespace engine
