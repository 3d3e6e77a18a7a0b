/*
 * Tests received vectors for NaN and infinity and logs refused calls. Drop does nothing but log,
 * so the caller has to test first and return by itself.
 */
#include "match/map/MapObjectInput.h"

#include <cmath>
#include <string>

#include "engine/core/Entity.h"
#include "framework/core/DLoger.h"

namespace game {

bool MapObjectInput::IsFinite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool MapObjectInput::IsFinite(const PhysicMovement& pm) {
    // One bad component in these four vectors fails the whole movement.
    return IsFinite(pm.position) && IsFinite(pm.rotation) && IsFinite(pm.velocity) && IsFinite(pm.angularVelocity);
}

void MapObjectInput::Drop(std::string_view call, const engine::Entity& object, std::string_view why) {
    DLoger::LError("Dropped " + std::string(call) + " on " + object.name() + ": " + std::string(why));
}

}  // namespace game
