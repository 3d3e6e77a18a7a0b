#include "presentation/hud/HealthColor.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<HealthColor>("HealthColor");
}  // namespace
}  // namespace game
