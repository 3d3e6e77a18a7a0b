/*
 * Keeps one process-wide set of callbacks and calls the wait-mode one with the caller's world,
 * reporting whether it was filled.
 */
#include "framework/core/HomeSceneHooks.h"

namespace game {

HomeSceneHooks& HomeSceneHooks::Registry() {
    static HomeSceneHooks hooks;
    return hooks;
}

bool HomeSceneHooks::SetWaitMode(engine::World& world, HomeWaitRequest mode) {
    const auto& set = Registry().setWaitMode;
    if (!set) return false;
    set(world, mode);
    return true;
}

}  // namespace game
