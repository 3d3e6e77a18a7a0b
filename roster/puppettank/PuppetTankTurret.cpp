/*
 * Registers the puppet tank's turret under its name with the base turret's template fields.
 */
#include "roster/puppettank/PuppetTankTurret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterPuppetTankTurretTypes() {
    BaseTurret::Fields(engine::ComponentRegistry::Register<PuppetTankTurret>("PuppetTankTurret"));
}

}  // namespace game
