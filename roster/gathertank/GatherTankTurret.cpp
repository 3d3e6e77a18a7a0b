/*
 * Registers the fixed turret as a component, adding no fields beyond BaseTurret's.
 */
#include "roster/gathertank/GatherTankTurret.h"

#include "combat/fx/BaseFX.h"

namespace game {

void RegisterGatherTankTurretTypes() {
    BaseTurret::Fields(engine::ComponentRegistry::Register<GatherTankTurret>("GatherTankTurret"));
}

}  // namespace game
