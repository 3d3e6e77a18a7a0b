#include <string>

#include "data/store/PlayerData.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/network/StandaloneStart.h"
#include "match/network/TankNetWorkManager.h"

namespace game {

bool TankBaseSceneController::IsLastLevelOfStage() {
    const std::string levels = PlayerData::Singleton().GetTankLevels(GetStandAloneSceneTankType());
    return static_cast<size_t>(GetCurrentStandAloneSceneIndex()) + 1 == levels.size();
}

void TankBaseSceneController::GoToStandAloneScene(const std::string& sceneName) {
    loadState = nullptr;
    standAloneLoad_ = false;
    BehindCurtain([sceneName] {
        TankNetWorkManager* manager = TankNetWorkManager::SharedManager();
        if (!manager) {
            DLoger::LError("没有战斗网络管理器，无法进入场景:" + sceneName);
            if (BlackImageController::instance()) BlackImageController::ShowBlackImage(false, nullptr);
            return;
        }
        ApiStartClient_Standalone(*manager, sceneName);
        standAloneLoad_ = true;
    });
}

void TankBaseSceneController::GoToStandAloneScene(TankType tType, int levelIndex) {
    GoToStandAloneScene("Game_SA_" + std::string(TankTypeName(tType)) + "_" + std::to_string(levelIndex));
}

void TankBaseSceneController::GoToShowTankScene(TankType tType) {
    GoToStandAloneScene("Game_SHOW_" + std::string(TankTypeName(tType)));
}

}  // namespace game
