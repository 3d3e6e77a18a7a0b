/*
 * Registers the turret as a component under its type name, with the base turret's field list.
 */
#include "roster/spacetank/SpaceTankTurret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterSpaceTankTurretTypes() {
    BaseTurret::Fields(engine::ComponentRegistry::Register<SpaceTankTurret>("SpaceTankTurret"));
}

}  // namespace game
