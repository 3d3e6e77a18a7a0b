/*
 * Registers four input components with the engine's component registry under their class names,
 * and binds field names to the handles that two of them expose.
 */
#include "engine/scene/ComponentRegistry.h"
#include "presentation/hooks/PresentationHooks.h"
#include "presentation/input/GameSceneUIController.h"
#include "presentation/input/JoyStick.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
void RegisterInputRegistrationTypes() {
    // Just the three rectangle handles are bound; the finger index, positions and other run-time
    // state stay out of the registry.
    engine::ComponentRegistry::Register<JoyStick>("JoyStick")
        .Field("joyArea", &JoyStick::joyArea)
        .Field("joyTouch", &JoyStick::joyTouch)
        .Field("leftOrigin", &JoyStick::leftOrigin);
    // This controller and the next are registered without fields, as their own classes bind no
    // settings here.
    engine::ComponentRegistry::Register<JoyStickController>("JoyStickController");
    engine::ComponentRegistry::Register<TapTurretController>("TapTurretController");
    engine::ComponentRegistry::Register<GameSceneUIController>("GameSceneUIController")
        .Field("joystick", &GameSceneUIController::joystick)
        .Field("pauseView", &GameSceneUIController::pauseView)
        .Field("movieUI", &GameSceneUIController::movieUI);
}

}  // namespace game
