/*
 * When paced, waits for the frame's due time, then ticks the world by the fixed frame.
 */
#include "apps/tankgame/FrameLoop.h"

#include <thread>

#include "engine/core/World.h"

namespace tankgame {

FrameLoop::WallClock FrameLoop::SteadyClock() {
    return {[] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }};
}

FrameLoop::FrameLoop(engine::World& world, double frameRate, bool realtime, WallClock clock)
    : world_(world), frame_(1.0 / frameRate), realtime_(realtime), clock_(std::move(clock)) {}

void FrameLoop::Step() {
    if (realtime_) {
        // next_ is when this frame is due on the wall clock.
        const Clock::time_point now = clock_.now();
        // The first step has no due time yet, so it starts the pacing too.
        if (!paced_ || now - next_ > kMaxLag) {
            next_ = now;
            paced_ = true;
        } else if (next_ > now) {
            clock_.sleepUntil(next_);
        }
        // Counts from the due time, not from now: at 50 fps, a frame 100 ms late leaves the next
        // one due 80 ms ago.
        next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_));
    }
    world_.Tick(frame_);
}

}  // namespace tankgame
