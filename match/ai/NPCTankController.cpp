#include "match/ai/NPCTankController.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<NPCTankController>("NPCTankController");
}  // namespace
}  // namespace game
