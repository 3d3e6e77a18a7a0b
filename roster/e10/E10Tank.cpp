/*
 * Registers the E10 hull with the shared tank body fields alone.
 */
#include "roster/e10/E10Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE10TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E10Tank>("E10Tank")); }

}  // namespace game
