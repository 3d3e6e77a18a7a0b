#pragma once
// Constants shared with the servers. The client reads the friend limit and
// the fatal damage; it takes the tank level limits from Config.
namespace game {

class Config_Common {
public:
    static constexpr int MaxBarrageLength = 20;
    static constexpr int MaxTankPropertyLevel = 5;
    static constexpr int MaxTankLevel = 4;
    static constexpr int MAX_SHELL_LEVEL = 4;
    static constexpr int MAX_FRIENDS_COUNT = 30;  // the friend list shows "{count}/{limit}"
    static constexpr int FATAL_DAMAGE = 1000000;  // kills a life object outright
    static constexpr int CONSECUTIVE_DEFEATS = 4;
    static constexpr bool ENABLE_CONSECUTIVE_DEFEATS_PROTECT = true;
};

// Kept empty: the name is part of the shared schema.
class PlayerDataTest {};

}  // namespace game
