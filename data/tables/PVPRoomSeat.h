#pragma once
// A seat of a battle room on the battle server: the seated player's data as
// the account server vouched for it, and the player's report once the match
// runs. `ppw` is the password the account server issued for the player's
// login: a credential, never logged.
#include <cstdint>
#include <optional>
#include <string>

#include "data/store/ShellDataClass.h"
#include "data/store/TankDataClass.h"
#include "data/tables/PVPBattleReport.h"

namespace game {

class PVPPlayerData {
public:
    int32_t id = 0;
    std::string ppw;
    std::string nickname;
    int32_t honor = 0;
    int32_t today_pvp_times = 0;
    int32_t tankOrigionLevel = 0;
    bool fullUpgraded = false;
    int32_t rankIndex = 0;
    std::optional<TankDataClass> tankData;
    std::optional<ShellDataClass> shellData;
};

class PVPRoomSeat {
public:
    std::optional<PVPPlayerData> playerData;  // none for an empty seat
    std::optional<PVPPlayerBattleReport> report;
    bool playerEnterd = false;
    bool hasAI = false;
};

}  // namespace game
