/*
 * Connects the framework's level starter to the shared battle manager through two callbacks. Each
 * looks the manager up when called, so registering does not need one to exist yet.
 */
#include "match/network/StandAloneLevelHooks.h"

#include <optional>
#include <string>

#include "framework/core/StandAloneLevelStarter.h"
#include "match/network/TankNetWorkManager.h"

namespace game {

void RegisterStandAloneLevelHooks() {
    StandAloneLevelStarter::Register({
        .start =
            [](const std::string& sceneName) {
                TankNetWorkManager* manager = TankNetWorkManager::SharedManager();
                // False tells the caller that no start was attempted.
                if (!manager) return false;
                manager->ApiStartClient_Standalone(sceneName);
                return true;
            },
        .loadProgress = []() -> std::optional<float> {
            TankNetWorkManager* manager = TankNetWorkManager::SharedManager();
            if (!manager) return std::nullopt;
            // Full progress is reported whenever no scene is loading, also before a level was
            // started; no value means there is no manager.
            return manager->isLoadingScene() ? manager->sceneLoadProgress() : 1.0f;
        },
    });
}

}  // namespace game
