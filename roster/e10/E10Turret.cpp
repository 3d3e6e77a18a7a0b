#include "roster/e10/E10Turret.h"

#include "combat/fx/BaseFX.h"

namespace game {
namespace {
const auto kRegistered = BaseTurret::Fields(engine::ComponentRegistry::Register<E10Turret>("E10Turret"));
}  // namespace
}  // namespace game
