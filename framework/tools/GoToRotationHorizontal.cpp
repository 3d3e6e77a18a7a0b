/*
 * Picks the goal and leaves timing, blending and landing to the base class's Progress and Step.
 */
#include "framework/tools/GoToRotationHorizontal.h"

#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void GoToRotationHorizontal::LateUpdate() {
    if (!keepHorizontal) {
        GoToRotation::LateUpdate();
        return;
    }
    if (!startGoTo) return;
    engine::Vector3 forward = TargetRotation() * engine::Vector3::forward;
    // Dropping y removes the pitch: a forward of (0.6, 0.8, 0) becomes (0.6, 0, 0), a pure
    // heading.
    forward.y = 0.0f;
    Step(Progress(), engine::Quaternion::LookRotation(forward));
}

void RegisterGoToRotationHorizontalTypes() {
    engine::ComponentRegistry::Register<GoToRotationHorizontal>("GoToRotationHorizontal")
        .Field("keepHorizontal", &GoToRotationHorizontal::keepHorizontal);
}

}  // namespace game
