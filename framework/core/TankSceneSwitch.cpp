/*
 * Switches to stand-alone and show scenes: the short overloads build a scene name, and one
 * function starts it from a callback handed to BehindCurtain.
 */
#include <string>

#include "framework/core/BlackImageController.h"
#include "framework/core/PlayerFacts.h"
#include "framework/core/StandAloneLevelStarter.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {

bool TankBaseSceneController::IsLastLevelOfStage() {
    const std::string levels = PlayerFacts::TankLevels(GetStandAloneSceneTankType());
    // Level indexes count from 0 and the string's length is taken as the number of levels: with 5
    // characters, index 4 is the last.
    return static_cast<size_t>(GetCurrentStandAloneSceneIndex()) + 1 == levels.size();
}

void TankBaseSceneController::GoToStandAloneScene(const std::string& sceneName) {
    loadState() = nullptr;
    standAloneLoad() = false;
    // The name is captured by value, so the callback does not depend on the caller's string.
    BehindCurtain([sceneName] {
        if (!StandAloneLevelStarter::Start(sceneName)) {
            DLoger::LError("没有战斗网络管理器，无法进入场景:" + sceneName);
            if (BlackImageController::instance()) BlackImageController::ShowBlackImage(false, nullptr);
            return;
        }
        // Reached only after a successful start; a failed one leaves the flag false.
        standAloneLoad() = true;
    });
}

void TankBaseSceneController::GoToStandAloneScene(TankType tType, int levelIndex) {
    GoToStandAloneScene("Game_SA_" + std::string(TankTypeName(tType)) + "_" + std::to_string(levelIndex));
}

void TankBaseSceneController::GoToShowTankScene(TankType tType) {
    GoToStandAloneScene("Game_SHOW_" + std::string(TankTypeName(tType)));
}

}  // namespace game
