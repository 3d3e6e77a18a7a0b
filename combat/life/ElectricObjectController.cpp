/*
 * Gathers push requests in two flags that FixedUpdate turns into one signed factor for both force
 * and torque, then clears.
 */
#include "combat/life/ElectricObjectController.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void ElectricObjectController::Awake() {
    if (!constForce) constForce = GetComponent<engine::ConstantForce>();
}

void ElectricObjectController::FixedUpdate() {
    // Forward alone gives 1, back alone -1.
    const float m = (forceZ ? 1.0f : 0.0f) - (forceZBack ? 1.0f : 0.0f);
    forceZ = false;
    forceZBack = false;
    if (engine::ConstantForce* cf = constForce.get()) {
        // Written even when m is 0, since a ConstantForce keeps its last values and would go on
        // pushing.
        cf->SetRelativeForce(force * m);
        cf->SetRelativeTorque(torque * m);
    }
}

void RegisterElectricObjectControllerTypes() {
    engine::ComponentRegistry::Register<ElectricObjectController>("ElectricObjectController")
        .Field("constForce", &ElectricObjectController::constForce)
        .Field("force", &ElectricObjectController::force)
        .Field("torque", &ElectricObjectController::torque);
}

}  // namespace game
