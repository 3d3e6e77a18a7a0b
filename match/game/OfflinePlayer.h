#pragma once
// The player of stand-alone play without an account server: one document on
// this device (the local store, under the offline id), made from the shipped
// starting document on first use, loaded into the player-data store like a
// login, and carrying the level results the player wins offline.
#include <string>

#include "vocab/TankType.h"

namespace game {

class OfflinePlayer {
public:
    static constexpr const char* kOfflineId = "0";

    // Loads the offline document into the running game's player-data store;
    // false (logged) when there is none or the store refused it.
    static bool Load();
    // Writes a won level into the document and the store: the level's
    // character becomes `state` ('2' passed, '3' with the cube) unless it is
    // already better, the next level of the stage opens, and after the last
    // level the first of the next stage.
    static bool RecordLevelResult(TankType tankType, int index, char state);
    // The stage text with the result applied (the rule above, on one stage).
    static std::string ApplyResult(std::string levels, int index, char state);
};

}  // namespace game
