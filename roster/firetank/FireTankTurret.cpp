/*
 * Gives the tank access to the flame thrower below its turret. The controller found is kept in the
 * registered handle, so a template may name it beforehand and the search runs only while that
 * handle is empty.
 */
#include "roster/firetank/FireTankTurret.h"

#include "combat/fx/BaseFX.h"
#include "roster/firetank/FireTankFireSystemController.h"

namespace game {
FireTankFireSystemController* FireTankTurret::FireSystem() {
    if (!fireSystemController) fireSystemController = GetComponentInChildren<FireTankFireSystemController>(true);
    return fireSystemController.get();
}

void FireTankTurret::ActivateFlameSystem() {
    if (FireTankFireSystemController* f = FireSystem()) f->OpenFireSystem();
}

void RegisterFireTankTurretTypes() {
    BaseTurret::Fields(engine::ComponentRegistry::Register<FireTankTurret>("FireTankTurret"))
        .Field("fireSystemController", &FireTankTurret::fireSystemController);
}

}  // namespace game
