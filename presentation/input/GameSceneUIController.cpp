/*
 * Decides once, at start, which of three interface entities are active; outside the ShowSkill
 * scene type it returns before touching them.
 */
#include "presentation/input/GameSceneUIController.h"

#include "engine/core/Entity.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {

void GameSceneUIController::Start() {
    if (!TankBaseSceneController::IsSceneType({TankSceneType::ShowSkill})) return;
    if (joystick) joystick->SetActive(false);
    if (pauseView) pauseView->SetActive(false);
    if (movieUI) movieUI->SetActive(true);
}

}  // namespace game
