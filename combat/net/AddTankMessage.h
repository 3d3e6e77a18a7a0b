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

// Why a host refused an add-tank request; the host sends it to the joiner
// just before it drops the connection, so the joiner can say why it ends.
enum class JoinRefusal : int32_t {
    Other = 0,
    WrongPassword = 1,  // unknown account, or a password that does not match
    AccountSeated = 2,  // the account already has a seat
    Full = 3,           // every seat is taken
};

struct JoinRefusedMessage {
    static constexpr const char* kMessageName = "JoinRefusedMessage";
    JoinRefusal reason = JoinRefusal::Other;
};

// Plain English for a person, whatever number arrived.
inline const char* JoinRefusalText(JoinRefusal reason) {
    switch (reason) {
        case JoinRefusal::WrongPassword: return "the host refused the account or its password";
        case JoinRefusal::AccountSeated: return "the host already has a player with this account";
        case JoinRefusal::Full: return "every seat of the battle is taken";
        case JoinRefusal::Other: break;
    }
    return "the host refused to seat this player";
}

}  // namespace game
