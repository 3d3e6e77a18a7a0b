#pragma once
// The end-of-match report a mode builds on the battle server: the score of
// each team and one result per player, with the rewards and the counters of
// the match. Plain records; the mode fills them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vocab/ExplosionObjectType.h"
#include "data/tables/GamePlayModeType.h"
#include "vocab/TankType.h"

namespace game {

// The rewards of one player.
class PVPSettle {
public:
    int32_t id = 0;
    int32_t coin = 0;
    int32_t exp = 0;
    int32_t honor = 0;
};

// One player's counters during a match, raised on the battle server while
// the tank is player-controlled and has a report.
class BattleStatics {
public:
    int32_t destroy_tank_count = 0;
    int32_t destroy_player_count = 0;  // of them, player-controlled
    int32_t destroy_ai_count = 0;      // of them, AI-controlled
    int32_t be_destroy_count = 0;      // times destroyed by a player
    int32_t get_magic_cube_count = 0;  // random cubes picked up
    int32_t get_hp_cube_count = 0;     // health packs picked up
    int32_t cause_damage = 0;
    int32_t back_flip = 0;  // not counted by the client
};

class PVPPlayerBattleReport {
public:
    int32_t id = 0;  // account id
    std::string nickname;
    TankType tank_type{};
    ExplosionObjectType shell_type{};
    int32_t score = 0;  // the tank's match score while player-controlled
    int32_t team_id = 0;
    // Place by score, 0 first, in free-for-all; 0 in team modes.
    int32_t rank = 0;
    // 1 win, 0 draw, -1 defeat. Free-for-all: the first three places win.
    // Team modes: the winning team wins, the other loses; all draw without a winner.
    int32_t result = 0;
    bool mvp = false;  // first place, or the mode's best player in team modes
    int32_t honor = 0;
    int32_t today_pvp_times = 0;
    std::optional<PVPSettle> settle;
    std::optional<BattleStatics> battleStatics;
    bool playerEntered = false;
};

class PVPBattleReport {
public:
    GamePlayModeType mode{};
    int32_t teamAScore = 0;
    int32_t teamBScore = 0;
    std::vector<PVPPlayerBattleReport> playerReports;
};

}  // namespace game
