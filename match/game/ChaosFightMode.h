#pragma once
// The free-for-all of online battles: no teams, every tank hostile to every
// other, 180 seconds; tanks start and come back at random points of the
// map, a kill scores 1, a death no other tank caused costs 1, and the three
// best players win, the first being MVP. TempChaosFightMode is the same
// mode under another component name. Runs on the server role.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "match/game/BaseGamePlayMode.h"

namespace game {

class ChaosFightMode : public BaseGamePlayMode {
public:
    static constexpr engine::Vector3 kSearchCentre{150, 50, 150};
    static constexpr float kSearchLength = 1000;
    static constexpr float kFallbackHeight = 10;
    static constexpr float kFallbackSpreadX = 20;
    static constexpr float kFallbackSpreadZ = 9;
    static constexpr float kConstructMapLift = 3;

    // template data: each region's transform spans a unit square in its own x and z.
    std::vector<engine::Handle<engine::Transform>> chaosFightStartRegions;

    GamePlayModeType ModeType() const override { return GamePlayModeType::ChaosFight; }
    bool IsTeamMode() const override { return false; }
    float GameDuration() override;
    std::string InitModeString() override { return "GMIT_Init_ChaosFight"; }
    std::string InGameModeString() override { return "GMIT_In_ChaosFight"; }
    int GetTeamIDBySeatID(int) override { return 0; }
    // A new random point at every call; the seat is not used.
    engine::Vector3 GetStartPosBySeatID(int seatID) override;
    void OnTankDead(BaseLifeObject& obj) override;
    void TimeOverAndProcessBattleReport() override;

private:
    engine::Vector3 SearchFromTheCentre();
};

class TempChaosFightMode : public ChaosFightMode {};

}  // namespace game
