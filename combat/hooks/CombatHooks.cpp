#include "combat/hooks/CombatHooks.h"

namespace game {

// Made on first use, so a higher layer's registration at start-up finds it
// whatever order the libraries' initialisers run in.
CombatHooks& CombatHooks::Registry() {
    static CombatHooks hooks;
    return hooks;
}

}  // namespace game
