#include "combat/projectiles/ShellReflectBoard.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kShellReflectBoard = engine::ComponentRegistry::Register<ShellReflectBoard>("ShellReflectBoard");
}  // namespace
}  // namespace game
