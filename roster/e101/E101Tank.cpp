/*
 * Registers the E101 hull with the shared tank body fields alone.
 */
#include "roster/e101/E101Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE101TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E101Tank>("E101Tank")); }

}  // namespace game
