/*
 * Installs a function that looks up the current world and its module anew at each call, and drops
 * the request when either is missing.
 */
#include "lobby/match/LobbyMatchHooks.h"

#include "account/modules/NetPlayerInfoModule.h"
#include "engine/core/World.h"
#include "presentation/settings/TankSettingController.h"

namespace game {

void RegisterLobbyMatchHooks() {
    TankSettingController::requestSetMatchLevelLimit() = [](int limitLevel) {
        engine::World* world = engine::World::CurrentOrNull();
        if (NetPlayerInfoModule* module = world ? NetPlayerInfoModule::Singleton(*world) : nullptr)
            module->RequestSetMatchLevelLimit(limitLevel);
    };
}

}  // namespace game
