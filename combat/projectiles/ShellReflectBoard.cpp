/*
 * Registers the marker component by name, with no template fields to fill.
 */
#include "combat/projectiles/ShellReflectBoard.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterShellReflectBoardTypes() { engine::ComponentRegistry::Register<ShellReflectBoard>("ShellReflectBoard"); }

}  // namespace game
