// The app's frame loop paced to a wall clock of the test's own: however the
// clock runs (late frames, oversleeping, a long stall), a seed plays the same
// battle, line for line, as on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/tankgame/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "match/game/StandAloneLevelRun.h"

namespace {

using Clock = tankgame::FrameLoop::Clock;

// A wall clock that moves only when the loop looks at it or sleeps: each look
// costs `work` (the frame's own computing), each sleep overshoots by a seeded
// amount up to `oversleep`, and every `stallEvery`-th sleep lasts `stall`.
struct FakeWallClock {
    std::chrono::microseconds work{0};
    std::chrono::microseconds oversleep{0};
    int stallEvery = 0;
    std::chrono::milliseconds stall{0};

    Clock::time_point t{};
    uint32_t state = 12345;
    int sleeps = 0;

    tankgame::FrameLoop::WallClock Make() {
        return {[this] {
                    t += work;
                    return t;
                },
                [this](Clock::time_point until) {
                    ++sleeps;
                    state = state * 1664525u + 1013904223u;
                    const auto extra = oversleep.count() ? (state >> 8) % oversleep.count() : 0;
                    t = std::max(t, until) + std::chrono::microseconds(extra);
                    if (stallEvery && sleeps % stallEvery == 0) t += stall;
                }};
    }
};

struct Played {
    std::vector<std::string> lines;
    bool ended = false;
};

constexpr double kFrameRate = 60;
constexpr double kMaxGameSeconds = 120;

Played Play(bool realtime, FakeWallClock* clock) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    game::StandAloneLevelRun run(world, {"Game_SA_E1_0", 1, true});
    Played out;
    if (!run.Start()) {
        ADD_FAILURE() << run.error();
        return out;
    }
    tankgame::FrameLoop loop(world, kFrameRate, realtime, clock ? clock->Make() : tankgame::FrameLoop::SteadyClock());
    for (int frame = 0; frame < kFrameRate * kMaxGameSeconds && !run.Ended(); ++frame) loop.Step();
    out.lines = run.AllLines();
    out.ended = run.Ended();
    return out;
}

TEST(FrameLoop, PacingToTheWallClockPlaysTheSameBattleAsTheManualClock) {
    const Played manual = Play(false, nullptr);
    ASSERT_TRUE(manual.ended);
    ASSERT_GE(manual.lines.size(), 3u);

    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        FakeWallClock clock;
        bool paces;  // whether the loop ever waits for the clock
    };
    Case cases[] = {
        {"a machine that keeps up", {microseconds(500), microseconds(0), 0, milliseconds(0)}, true},
        {"sleeps that overshoot by up to 30 ms", {microseconds(200), microseconds(30000), 0, milliseconds(0)}, true},
        {"frames that take longer than a frame", {microseconds(25000), microseconds(0), 0, milliseconds(0)}, false},
        {"a stall of a second every 200 frames",
         {microseconds(300), microseconds(5000), 200, milliseconds(1000)},
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played paced = Play(true, &c.clock);
        EXPECT_EQ(c.clock.sleeps > 0, c.paces);
        EXPECT_EQ(paced.lines, manual.lines);
    }
}

}  // namespace
