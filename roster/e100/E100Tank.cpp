/*
 * Registers the E100 hull with the shared tank body fields alone.
 */
#include "roster/e100/E100Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE100TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E100Tank>("E100Tank")); }

}  // namespace game
