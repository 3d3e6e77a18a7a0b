#include "combat/physics/WaterBubble.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered =
    engine::ComponentRegistry::Register<WaterBubble>("WaterBubble").Field("waterY", &WaterBubble::waterY);
}
}  // namespace game
