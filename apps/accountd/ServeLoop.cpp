/*
 * Ticks the world by the wall time since the previous tick, so a wait cut short by a post advances
 * game time by less.
 */
#include "apps/accountd/ServeLoop.h"

#include "engine/core/World.h"
#include "framework/core/Actor.h"

namespace game::accountd {

void Serve(engine::World& world, Actor& actor, const std::atomic<bool>& stop) {
    auto last = std::chrono::steady_clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
        actor.WaitForPost(IDLE_STEP);
        const auto now = std::chrono::steady_clock::now();
        world.Tick(std::chrono::duration<double>(now - last).count());
        // Taken before the tick, so the tick's own duration counts in the next step.
        last = now;
    }
}

}  // namespace game::accountd
