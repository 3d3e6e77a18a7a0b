#pragma once
// One shell type the player owns; group "shell", id = `shell_id` (an
// ExplosionObjectType value). `shell_level` indexes the level arrays of the
// shell's table row; fragments are spent on upgrades or sold.
#include "data/store/DataRecord.h"

namespace game {

#define GAME_SHELL_DATA_FIELDS(X) \
    X(Int, shell_id) \
    X(Int, shell_level) \
    X(Int, shell_frag_count) \
    X(Int, daily_damage) \
    X(Int, daily_kill) \
    X(Int, daily_win) \
    X(Int, weekly_damage) \
    X(Int, weekly_kill) \
    X(Int, weekly_win)

class ShellDataClass : public DataRecord<ShellDataClass> {
    GAME_RECORD_FIELDS(ShellDataClass, GAME_SHELL_DATA_FIELDS)
};

}  // namespace game
