#include "engine/scene/ComponentRegistry.h"
#include "presentation/hooks/PresentationHooks.h"
#include "presentation/input/GameSceneUIController.h"
#include "presentation/input/JoyStick.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
namespace {
const auto kJoyStick = engine::ComponentRegistry::Register<JoyStick>("JoyStick")
                           .Field("joyArea", &JoyStick::joyArea)
                           .Field("joyTouch", &JoyStick::joyTouch)
                           .Field("leftOrigin", &JoyStick::leftOrigin);
const auto kJoyStickController = engine::ComponentRegistry::Register<JoyStickController>("JoyStickController");
const auto kTapTurret = engine::ComponentRegistry::Register<TapTurretController>("TapTurretController");
const auto kSceneUI = engine::ComponentRegistry::Register<GameSceneUIController>("GameSceneUIController")
                          .Field("joystick", &GameSceneUIController::joystick)
                          .Field("pauseView", &GameSceneUIController::pauseView)
                          .Field("movieUI", &GameSceneUIController::movieUI);

// Registered from here, next to component registrations: the programs link
// each library whole so that its component registrations run, and the hooks
// ride on that same guarantee instead of an initialiser of their own.
const bool kHooks = (RegisterPresentationHooks(), true);
}  // namespace
}  // namespace game
