#include "roster/e9/E9Turret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTurret::Fields(engine::ComponentRegistry::Register<E9Turret>("E9Turret"));
}  // namespace
}  // namespace game
