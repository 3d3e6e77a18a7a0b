// Fills the framework's home-scene hook: the editor's quit reaches the home
// scene's wait mode through it.
#include "engine/core/World.h"
#include "framework/core/HomeSceneHooks.h"
#include "lobby/home/HomeSceneController.h"

namespace game {

void RegisterHomeSceneWaitHookTypes() {
    HomeSceneHooks::Registry().setWaitMode = [](engine::World& world, HomeWaitRequest mode) {
        engine::WorldScope scope(world);
        HomeSceneController::waitMode() = static_cast<HomeSceneWaitMode>(mode);
    };
}

}  // namespace game
