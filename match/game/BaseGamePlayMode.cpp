/*
 * Supplies the base answers for a match mode: it publishes the score type on waking, fills in team
 * and start by seat, and settles which tank type a player gets.
 */
#include "match/game/BaseGamePlayMode.h"

#include <algorithm>

#include "match/game/NetGameController.h"

namespace game {

NetGameController* BaseGamePlayMode::GameCtrl() { return NetGameController::instance(); }

void BaseGamePlayMode::Awake() { CurrentScoreType() = GetScoreType(); }

void BaseGamePlayMode::OnAddPlayerStartPosAndTeamID(BaseLifeObject&, int seatID, int& teamID,
                                                    engine::Vector3& startPos) {
    teamID = GetTeamIDBySeatID(seatID);
    startPos = GetStartPosBySeatID(seatID);
}

TankType BaseGamePlayMode::CheckTankType(TankType tankType) {
    // The limit wins even when limitTankType is itself forbidden.
    if (limitTank) return limitTankType;
    if (std::ranges::find(forbiddenTankTypes, tankType) != forbiddenTankTypes.end()) return TankType::E1;
    return tankType;
}

}  // namespace game
