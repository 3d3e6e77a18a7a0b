#pragma once
// What the battle side asks of the lobby above it: the tank the garage
// shows, which an online client asks to play. The lobby registers the
// answer once per process; until it has, the garage shows E1.
#include <functional>

#include "vocab/TankType.h"

namespace game {

class LobbyBattleHooks {
public:
    struct Hooks {
        std::function<TankType()> currentTankType;
    };

    static void Register(Hooks hooks);
    static TankType CurrentTankType();
};

}  // namespace game
