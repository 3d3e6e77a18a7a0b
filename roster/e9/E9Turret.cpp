/*
 * Registers the E9 turret under its type name, with only the fields of BaseTurret.
 */
#include "roster/e9/E9Turret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE9TurretTypes() { BaseTurret::Fields(engine::ComponentRegistry::Register<E9Turret>("E9Turret")); }

}  // namespace game
