/*
 * Holds the process's one hook table, built at first use.
 */
#include "match/map/MapObjectHooks.h"

namespace game {

MapObjectHooks& MapObjectHooks::Registry() {
    static MapObjectHooks hooks;
    return hooks;
}

}  // namespace game
