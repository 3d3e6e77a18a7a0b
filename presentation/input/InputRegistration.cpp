#include "engine/scene/ComponentRegistry.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
namespace {
const auto kJoyStick = engine::ComponentRegistry::Register<JoyStickController>("JoyStickController");
const auto kTapTurret = engine::ComponentRegistry::Register<TapTurretController>("TapTurretController");
}  // namespace
}  // namespace game
