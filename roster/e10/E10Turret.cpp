/*
 * Registers the E10 turret with the base turret's fields alone.
 */
#include "roster/e10/E10Turret.h"

#include "combat/fx/BaseFX.h"

namespace game {

void RegisterE10TurretTypes() { BaseTurret::Fields(engine::ComponentRegistry::Register<E10Turret>("E10Turret")); }

}  // namespace game
