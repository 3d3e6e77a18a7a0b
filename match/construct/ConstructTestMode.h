#pragma once
// The game modes of a battle on a custom map, without time limit or score
// of their own. ConstructTestMode runs the editor's test play: the player's
// tank by the editor's map mode (on the entrance bridge for a mission map,
// at the team start or a random point for a battle map). ConstructPVEMode
// runs a mission map: the player's tank on the entrance bridge. Both lift
// the curtain once the tank is there, and make it only while the player-tank
// setter holds none.
#include "match/game/BaseGamePlayMode.h"

namespace game {

class ConstructTestMode : public BaseGamePlayMode {
public:
    GamePlayModeType ModeType() const override { return GamePlayModeType::Training; }
    std::string InitModeString() override { return "GMIT_Init_MissionMode"; }
    std::string InGameModeString() override { return "GMIT_In_MissionMode"; }
    engine::Vector3 GetStartPosBySeatID(int) override { return engine::Vector3::zero; }
    void InitMode() override;
};

class ConstructPVEMode : public BaseGamePlayMode {
public:
    GamePlayModeType ModeType() const override { return GamePlayModeType::Training; }
    std::string InitModeString() override { return "GMIT_Init_MissionMode"; }
    std::string InGameModeString() override { return "GMIT_In_MissionMode"; }
    engine::Vector3 GetStartPosBySeatID(int) override { return engine::Vector3::zero; }
    void InitMode() override;
};

}  // namespace game
