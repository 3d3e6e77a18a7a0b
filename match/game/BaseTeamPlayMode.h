#pragma once
// What the two-team modes share: a seat's team and start point, the team
// start that puts every player at its team's points, the MVP and the team
// result. Runs on the server role.
//
// Seats alternate between the teams (even seats team A, odd seats team B),
// since the host seats players in the order they join and the teams stay
// even that way; a seat starts at its own team's point number seat / 2, so
// a tank always starts, and comes back, on its own side of the map.
#include "match/game/BaseGamePlayMode.h"
#include "data/tables/PVPBattleReport.h"

namespace game {

class BaseTeamPlayMode : public BaseGamePlayMode {
public:
    static constexpr int TEAMMODE_PLAYER_COUNT = 6;

    bool IsTeamMode() const override { return true; }
    // 1 (team A) for an even seat, 2 (team B) for an odd one.
    int GetTeamIDBySeatID(int seatID) override;
    // The position of the team's start point seat / 2; the base's spread
    // when the scene has no such point.
    engine::Vector3 GetStartPosBySeatID(int seatID) override;
    // The facing of that start point; team B faces team A without one.
    engine::Quaternion GetStartRotBySeatID(int seatID) override;
    void OnAddPlayerStartPosAndTeamID(BaseLifeObject& obj, int seatID, int& teamID, engine::Vector3& startPos) override;

    // A player's score for the MVP and the result.
    virtual int PlayerScore(const BaseLifeObject& obj);
    // The id of the best-scoring player, the earliest in the player pool
    // among equals; 0 with no player. AI tanks are never MVP.
    int MVPID();
    // Server only: every player's tank is replaced by a fresh one of its
    // own type at its seat's team and start point, and seated in its team's pool.
    void TeamModeInit();
    // The result for winTeam (1 team A, 2 team B, 0 or less a draw).
    PVPBattleReport GetTeamModeGameOverResult(int winTeam);
};

}  // namespace game
