#include "roster/gathertank/GatherTankTurret.h"

#include "combat/fx/BaseFX.h"

namespace game {
namespace {
const auto kRegistered = BaseTurret::Fields(engine::ComponentRegistry::Register<GatherTankTurret>("GatherTankTurret"));
}  // namespace

}  // namespace game
