#pragma once
// A client asking to join a battle with its tank. `ppw` is the password the
// account server issued for this login, which the battle server checks: it
// is a credential and must never reach a log line or the screen.
#include <cstdint>
#include <string>

#include "vocab/TankType.h"

namespace game {

struct AddTankMessage {
    static constexpr const char* kMessageName = "AddTankMessage";
    bool playerControl = false;  // true for a player's own tank
    int32_t id = 0;              // account id
    std::string ppw;
    std::string nickName;
    TankType tankType = TankType::E1;
    int32_t shellID = 0;  // ExplosionObjectType of the shell to load
    int32_t seatID = 0;   // the seat asked for
};

}  // namespace game
