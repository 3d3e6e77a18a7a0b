#pragma once
// The two modes without time limit and without scoring, for scenes played
// alone on the phone. MissionMode runs stand-alone levels and skill shows:
// it does nothing itself, since the level's tanks are placed in the scene
// and the game-over detector ends the level. TrainingMode runs the training
// scene and also makes the player's tank when the scene has none.
#include "match/game/BaseGamePlayMode.h"

namespace game {

class MissionMode : public BaseGamePlayMode {
public:
    GamePlayModeType ModeType() const override { return GamePlayModeType::StandAlone; }
    std::string InitModeString() override { return "GMIT_Init_MissionMode"; }
    std::string InGameModeString() override { return "GMIT_In_MissionMode"; }
    engine::Vector3 GetStartPosBySeatID(int) override { return engine::Vector3::zero; }
};

class TrainingMode : public MissionMode {
public:
    GamePlayModeType ModeType() const override { return GamePlayModeType::Training; }
    // A tank of the garage's type (E1 when not owned) at team A's first
    // start point, under the player tank setter, unless it holds one.
    void InitMode() override;
};

}  // namespace game
