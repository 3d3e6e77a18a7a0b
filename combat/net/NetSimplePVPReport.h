#pragma once
// One player's line of the battle result view, copied on the battle server
// from the player's report and its settlement. Enumerations travel as their
// numbers here, as the server writes them.
#include <cstdint>
#include <string>

namespace game {

struct NetSimplePVPReport {
    int32_t id = 0;  // account id
    std::string nickname;
    int32_t result = 0;      // 1 win, 0 draw, -1 defeat
    int32_t tank_type = 0;   // TankType
    int32_t shell_type = 0;  // ExplosionObjectType
    int32_t team_id = 0;
    int32_t score = 0;
    bool mvp = false;
    int32_t coin = 0;
    int32_t exp = 0;
    int32_t honor = 0;
};

}  // namespace game
