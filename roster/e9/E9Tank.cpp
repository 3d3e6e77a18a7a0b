/*
 * Registers the E9 hull under its type name, with only the base body's fields.
 */
#include "roster/e9/E9Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterE9TankTypes() { BaseTankBody::Fields(engine::ComponentRegistry::Register<E9Tank>("E9Tank")); }

}  // namespace game
