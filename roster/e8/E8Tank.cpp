/*
 * Registers the E8 hull with the shared tank body fields alone.
 */
#include "roster/e8/E8Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE8TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E8Tank>("E8Tank")); }

}  // namespace game
