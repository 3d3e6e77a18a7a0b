/*
 * Registers the E3 hull with the shared tank body fields alone.
 */
#include "roster/e3/E3Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE3TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E3Tank>("E3Tank")); }

}  // namespace game
