#pragma once
// The app's frame loop: each step advances the world by one frame of the
// same span of game time, 1/fps seconds, on the manual clock or paced to the
// wall clock. Pacing only decides when a frame runs, never how long it is,
// so a seed plays the same battle however the machine keeps up; a loop that
// falls behind runs late frames at once, and after a long stall (a debugger,
// a suspended terminal) it starts pacing afresh instead of racing to catch up.
#include <chrono>
#include <functional>

namespace engine {
class World;
}

namespace tankgame {

class FrameLoop {
public:
    using Clock = std::chrono::steady_clock;
    // The wall clock the loop paces itself by; tests give one of their own.
    struct WallClock {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
    };
    static WallClock SteadyClock();

    // A stall longer than this restarts the pacing.
    static constexpr std::chrono::milliseconds kMaxLag{250};

    FrameLoop(engine::World& world, double frameRate, bool realtime, WallClock clock = SteadyClock());
    void Step();

    double frameSeconds() const { return frame_; }

private:
    engine::World& world_;
    double frame_;
    bool realtime_;
    WallClock clock_;
    Clock::time_point next_;
    bool paced_ = false;
};

}  // namespace tankgame
