#pragma once
// accountd's main loop: the world steps when its actor has work, so a reply
// leaves as soon as the socket completion that asked for it lands, and
// otherwise at an idle pace that keeps game-time delays, clocks and the
// heartbeat sweep running.
#include <atomic>
#include <chrono>

namespace engine {
class World;
}

namespace game {
class Actor;
}

namespace game::accountd {

// The longest the loop sleeps with nothing posted: the resolution of
// scripted delays and of the listener's own timers.
inline constexpr std::chrono::milliseconds IDLE_STEP{10};

// Steps the world until stop is set (a signal handler may set it).
void Serve(engine::World& world, Actor& actor, const std::atomic<bool>& stop);

}  // namespace game::accountd
