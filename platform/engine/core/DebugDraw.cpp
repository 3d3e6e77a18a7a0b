/*
 * Keeps one process-wide queue of rays, built on first use; once it holds 256, adding another
 * drops the oldest, so memory stays bounded.
 */
#include "engine/core/DebugDraw.h"

namespace engine {
namespace {
std::deque<DebugRay>& Rays() {
    static std::deque<DebugRay> rays;
    return rays;
}
}  // namespace

void DebugDraw::DrawRay(const Vector3& start, const Vector3& direction, const Color& color) {
    auto& r = Rays();
    if (r.size() >= kMaxRays) r.pop_front();
    r.push_back({start, direction, color});
}

const std::deque<DebugRay>& DebugDraw::rays() { return Rays(); }

void DebugDraw::Clear() { Rays().clear(); }

}  // namespace engine
