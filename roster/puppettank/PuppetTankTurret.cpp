#include "roster/puppettank/PuppetTankTurret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTurret::Fields(engine::ComponentRegistry::Register<PuppetTankTurret>("PuppetTankTurret"));
}  // namespace

}  // namespace game
