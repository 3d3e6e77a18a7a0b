#pragma once
// The team deathmatch of online battles: two teams of up to three seats,
// every death scores a point for the other team, except that an AI tank's
// death does not score for a team already two or more ahead; the team with
// more points at time over wins. Runs on the server role.
#include "match/game/BaseTeamPlayMode.h"

namespace game {

class TeamFightMode : public BaseTeamPlayMode {
public:
    GamePlayModeType ModeType() const override { return GamePlayModeType::TeamFight; }
    float GameDuration() override;
    std::string InitModeString() override { return "GMIT_Init_Team"; }
    std::string InGameModeString() override { return "GMIT_In_Team"; }

    void InitMode() override { TeamModeInit(); }
    void OnTankDead(BaseLifeObject& obj) override;
    void TimeOverAndProcessBattleReport() override;
};

}  // namespace game
