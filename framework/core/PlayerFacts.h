#pragma once
// What the framework asks of the player document, which the data layer above
// it keeps: the data layer registers the answers once per process. Until it
// has, there is no player: no first login and no stage progress.
#include <functional>
#include <string>

#include "vocab/TankType.h"

namespace game {

class PlayerFacts {
public:
    struct Hooks {
        // The player document is loaded and this is the player's first login.
        std::function<bool()> firstTimeLogin;
        // The stage progress text of a stage's tank type, one character per
        // level; empty for a type that is no stage.
        std::function<std::string(TankType)> tankLevels;
    };

    static void Register(Hooks hooks);

    static bool FirstTimeLogin();
    static std::string TankLevels(TankType tankType);
};

}  // namespace game
