// What every mode shares: the tank type it lets a seat play, its score type
// set when the mode wakes, and the fixed facts of each online mode.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/game/ChaosFightMode.h"
#include "match/game/OccupiedMode.h"
#include "match/game/TeamFightMode.h"

namespace game {
namespace {

// Each row asks for one type under one set of rules. Two rows meet both questions at once:
// FireTank is second in its forbidden list and still becomes E1, and T80 is forbidden while the
// limit is on, yet the answer is T2 and not E1, because the limit is looked at first.
TEST(GameModeBase, CheckTankTypeLimitsFirstThenReplacesForbiddenTypesWithE1) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* mode = engine::Entity::Create("Mode")->AddComponent<TeamFightMode>();
    struct Case {
        const char* what;
        bool limit;
        std::vector<TankType> forbidden;
        TankType wanted, got;
    };
    const Case cases[] = {
        {"no limit, nothing forbidden", false, {}, TankType::T80, TankType::T80},
        {"a forbidden type becomes E1", false, {TankType::T80, TankType::FireTank}, TankType::FireTank, TankType::E1},
        {"an allowed type stays", false, {TankType::T80}, TankType::E4, TankType::E4},
        {"the limit wins even over a forbidden type", true, {TankType::T80}, TankType::T80, TankType::T2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One mode serves all rows, so every row writes all three fields; a field left out would
        // keep the value of the row before.
        mode->limitTank = c.limit;
        mode->limitTankType = TankType::T2;
        mode->forbiddenTankTypes = c.forbidden;
        EXPECT_EQ(mode->CheckTankType(c.wanted), c.got);
    }
    // No field is set on this mode, so E4 for a wanted T80 comes from the laser mode's own setup.
    auto* laser = engine::Entity::Create("Laser")->AddComponent<OccupiedLaserMode>();
    EXPECT_EQ(laser->CheckTankType(TankType::T80), TankType::E4);
}

TEST(GameModeBase, EachOnlineModeSetsItsScoreTypeTimeAndTexts) {
    engine::World world;
    engine::WorldScope scope(world);
    struct Case {
        BaseGamePlayMode* mode;
        GamePlayModeType type;
        bool team;
        ScoreType score;
        const char* init;
    };
    // The null pointer only carries a type: decltype(tag) is a pointer to the mode,
    // remove_pointer_t gives the class, and the pointer is never followed.
    const auto make = [](auto* tag) {
        return engine::Entity::Create("Mode")->AddComponent<std::remove_pointer_t<decltype(tag)>>();
    };
    // All five modes exist in one world before the first check, so they share one current score
    // type. The expected value changes from KillCount to OccupiedTime at the fourth row.
    const Case cases[] = {
        {make(static_cast<ChaosFightMode*>(nullptr)), GamePlayModeType::ChaosFight, false, ScoreType::KillCount,
         "GMIT_Init_ChaosFight"},
        {make(static_cast<TempChaosFightMode*>(nullptr)), GamePlayModeType::ChaosFight, false, ScoreType::KillCount,
         "GMIT_Init_ChaosFight"},
        {make(static_cast<TeamFightMode*>(nullptr)), GamePlayModeType::TeamFight, true, ScoreType::KillCount,
         "GMIT_Init_Team"},
        {make(static_cast<OccupiedMode*>(nullptr)), GamePlayModeType::Occupied, true, ScoreType::OccupiedTime,
         "GMIT_Init_Occupied"},
        {make(static_cast<OccupiedLaserMode*>(nullptr)), GamePlayModeType::Occupied, true, ScoreType::OccupiedTime,
         "GMIT_Init_Occupied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.init);
        EXPECT_EQ(c.mode->ModeType(), c.type);
        EXPECT_EQ(c.mode->IsTeamMode(), c.team);
        EXPECT_EQ(c.mode->GetScoreType(), c.score);
        EXPECT_EQ(c.mode->InitModeString(), c.init);
        // The duration is the same for every mode here, so it is no column of the table.
        EXPECT_FLOAT_EQ(c.mode->GameDuration(), 180);
        // Woken now, it sets the world's score type.
        c.mode->Awake();
        EXPECT_EQ(BaseGamePlayMode::CurrentScoreType(), c.score);
    }
}

}  // namespace
}  // namespace game
