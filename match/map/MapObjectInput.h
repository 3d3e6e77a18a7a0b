#pragma once
// Checks for what map objects receive from the server: a client call with a
// non-finite vector would put a body or a pad where physics cannot follow,
// so it is dropped whole with one log line that names the call and the
// object, never the values.
#include <string_view>

#include "combat/net/FrameMovementElement.h"
#include "engine/math/Vector3.h"

namespace engine {
class Entity;
}

namespace game {

class MapObjectInput {
public:
    MapObjectInput() = delete;

    static bool IsFinite(const engine::Vector3& v);
    static bool IsFinite(const PhysicMovement& pm);
    // Logs that `call` on `object` was dropped and why.
    static void Drop(std::string_view call, const engine::Entity& object, std::string_view why);
};

}  // namespace game
