#include "roster/spacetank/SpaceTankTurret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTurret::Fields(engine::ComponentRegistry::Register<SpaceTankTurret>("SpaceTankTurret"));
}  // namespace

}  // namespace game
