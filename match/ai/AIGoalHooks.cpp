/*
 * Fetches the current world's set of goal hooks and tells whether the capture-zone mode runs; a
 * missing game controller or mode counts as no.
 */
#include "match/ai/AIGoalHooks.h"

#include "engine/core/WorldLocal.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/game/NetGameController.h"

namespace game {

AIGoalHooks& AIGoalHooks::Current() { return engine::WorldLocal<AIGoalHooks>::Current(); }

bool AIGoalHooks::CaptureZoneModeRunning() {
    const NetGameController* controller = NetGameController::instance();
    const BaseGamePlayMode* mode = controller ? controller->CurrentPlayMode() : nullptr;
    return mode && mode->ModeType() == GamePlayModeType::Occupied;
}

}  // namespace game
