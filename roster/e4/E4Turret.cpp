/*
 * Registers the E4 turret with the shared laser turret's fields.
 */
#include "roster/e4/E4Turret.h"

#include "combat/fx/BaseFX.h"

namespace game {

void RegisterE4TurretTypes() { LaserTurret::Fields(engine::ComponentRegistry::Register<E4Turret>("E4Turret")); }

}  // namespace game
