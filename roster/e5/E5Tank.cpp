/*
 * Registers the E5 hull with the shared tank body fields alone.
 */
#include "roster/e5/E5Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE5TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E5Tank>("E5Tank")); }

}  // namespace game
