/*
 * Registers the E4 hull with the shared tank body fields alone.
 */
#include "roster/e4/E4Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE4TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E4Tank>("E4Tank")); }

}  // namespace game
