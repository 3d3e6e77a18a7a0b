/*
 * Registers the E7 hull with the shared tank body fields alone.
 */
#include "roster/e7/E7Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE7TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E7Tank>("E7Tank")); }

}  // namespace game
