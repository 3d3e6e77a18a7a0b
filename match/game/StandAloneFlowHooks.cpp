/*
 * Routes the level flow's requests through one process-wide table of hooks. A request looks up its
 * hook at call time and runs the default when the hook is empty. ViewsOff swaps in a table without
 * the views and restores the saved one when it dies.
 */
#include "match/game/StandAloneFlowHooks.h"

#include <utility>

#include "data/store/PlayerData.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/game/OfflinePlayer.h"

namespace game {
namespace {
StandAloneFlowHooks::Hooks& Slot() {
    static StandAloneFlowHooks::Hooks hooks;
    return hooks;
}
}  // namespace

void StandAloneFlowHooks::Register(Hooks hooks) { Slot() = std::move(hooks); }
const StandAloneFlowHooks::Hooks& StandAloneFlowHooks::Registered() { return Slot(); }

// The failure view, the quit hook and the account requests stay registered.
StandAloneFlowHooks::ViewsOff::ViewsOff() : kept_(Slot()) {
    Hooks hooks = kept_;
    hooks.showReviveView = nullptr;
    hooks.showPauseView = nullptr;
    hooks.showGameView = nullptr;
    hooks.showEndView = nullptr;
    hooks.showLevelResult = nullptr;
    Slot() = std::move(hooks);
}

// The whole saved table returns, so hooks registered in the meantime are dropped, and nested
// guards must end in reverse order.
StandAloneFlowHooks::ViewsOff::~ViewsOff() { Slot() = std::move(kept_); }

void StandAloneFlowHooks::RequestPlayLevel(TankType tankType, int index) {
    if (const auto& hook = Slot().requestPlayLevel) return hook(tankType, index);
    DefaultRequestPlayLevel(tankType, index);
}

void StandAloneFlowHooks::RequestFinishLevel(TankType tankType, int index, char state, const FinishLevelDone& done) {
    if (const auto& hook = Slot().requestFinishLevel) return hook(tankType, index, state, done);
    DefaultRequestFinishLevel(tankType, index, state, done);
}

bool StandAloneFlowHooks::IfNextStageUnlocked(TankType tankType) {
    if (const auto& hook = Slot().ifNextStageUnlocked) return hook(tankType);
    return DefaultIfNextStageUnlocked(tankType);
}

void StandAloneFlowHooks::DefaultRequestPlayLevel(TankType tankType, int index) {
    TankBaseSceneController::GoToStandAloneScene(tankType, index);
}

void StandAloneFlowHooks::DefaultRequestFinishLevel(TankType tankType, int index, char state,
                                                    const FinishLevelDone& done) {
    // Offline: the result is the device's to keep.
    OfflinePlayer::RecordLevelResult(tankType, index, state);
    // The callback runs before this function returns, with zero bonuses and no unlocked tank.
    if (done) done(FinishLevelCallBack{});
}

bool StandAloneFlowHooks::DefaultIfNextStageUnlocked(TankType tankType) {
    // A tank type of value 2 reads the levels of type 3: a first character above '0' means open,
    // '0' or an empty text means shut.
    const int next = static_cast<int>(tankType) + 1;
    const std::string levels = PlayerData::Singleton().GetTankLevels(static_cast<TankType>(next));
    return !levels.empty() && levels.front() > '0';
}

}  // namespace game
