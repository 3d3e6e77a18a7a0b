/*
 * Registers the E6 hull with the shared tank body fields alone.
 */
#include "roster/e6/E6Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE6TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E6Tank>("E6Tank")); }

}  // namespace game
