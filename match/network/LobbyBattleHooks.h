#pragma once
// What the battle side asks of the lobby above it: the tank the garage
// shows and the shell chosen for a tank, which an online client asks to
// play. The lobby registers the answers once per process; until it has, the
// garage shows E1 and a tank fires the first shell of its weapon family.
#include <cstdint>
#include <functional>

#include "vocab/TankType.h"

namespace game {

class LobbyBattleHooks {
public:
    struct Hooks {
        std::function<TankType()> currentTankType;
        // The shell id chosen for the tank; below 0 when none was chosen.
        std::function<int32_t(TankType)> selectedShellID;
    };

    // Each hook given replaces the one registered; an empty one keeps it, so
    // the garage and the shell views can register apart.
    static void Register(Hooks hooks);
    static TankType CurrentTankType();

    // What a match request and the add-tank message carry: the garage's tank
    // when the player owns it, else E1; the shell chosen for it, else the
    // stored one, else the first of its weapon family (0 when it has none).
    static TankType SelectedOwnedTankType();
    static int32_t SelectedShellID(TankType tankType);
};

}  // namespace game
