/*
 * Registers the E2 hull with the shared tank body fields alone.
 */
#include "roster/e2/E2Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE2TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E2Tank>("E2Tank")); }

}  // namespace game
