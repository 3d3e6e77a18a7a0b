// The tutorial level and the skill-show scene as tankgame plays them with no
// account server: the shipped tutorial script swipes through the teach steps
// (each printed as it is done, the victory 3 s after the last), and the show
// scene plays its scripted demo steps by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif
#ifndef GAME_SOURCE_DIR
#error "the test program learns the source tree from its build"
#endif

namespace {

using testsupport::ChildProcess;

// The game time of the first line holding `text` after `from`, or -1.
double TimeOf(const std::string& out, const std::string& text, size_t& from) {
    const size_t at = out.find(text, from);
    if (at == std::string::npos) return -1;
    const size_t line = out.rfind('\n', at);
    const size_t start = line == std::string::npos ? 0 : line + 1;
    double t = -1;
    if (std::sscanf(out.c_str() + start, "[%lf s]", &t) != 1) return -1;
    from = at;
    return t;
}

TEST(BattleScripts, TheTutorialScriptWalksEveryStepAndWinsThreeSecondsAfterTheLast) {
    testsupport::TempDir dir;
    ChildProcess p(dir.path(), "tankgame",
                   {GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / "phone").string(), "--level",
                    "Game_SA_E1_0", "--script", std::string(GAME_SOURCE_DIR) + "/tests/e2e/tutorial.txt"});
    ASSERT_EQ(p.WaitForExit(std::chrono::seconds(240)), 0) << p.Errors();
    const std::string out = p.Output();
    size_t from = 0;
    double last = -1;
    for (const char* step : {"tutorial step 0 OnSwipeUp is done", "tutorial step 1 OnSwipeDown is done",
                             "tutorial step 2 OnTankEnter is done"}) {
        SCOPED_TRACE(step);
        const double t = TimeOf(out, step, from);
        ASSERT_GE(t, last) << out;
        last = t;
    }
    const double victory = TimeOf(out, "] victory: ", from);
    ASSERT_GE(victory, 0) << out;
    EXPECT_NEAR(victory - last, 3.0, 0.25) << out;
}

TEST(BattleScripts, TheShowSceneMovesFiresAndIdlesThroughItsDemoSteps) {
    testsupport::TempDir dir;
    ChildProcess p(dir.path(), "tankgame",
                   {GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / "phone").string(), "--scene",
                    "Game_SHOW_E1", "--seconds", "20"});
    ASSERT_EQ(p.WaitForExit(std::chrono::seconds(240)), 0) << p.Errors();
    const std::string out = p.Output();
    size_t from = 0;
    double last = -1;
    for (const char* step : {"demo step 0(1) Move is done", "demo step 1(0) Fire is done",
                             "demo step 2(0) Move is done", "demo step 3(0.5) Idle is done"}) {
        SCOPED_TRACE(step);
        const double t = TimeOf(out, step, from);
        ASSERT_GE(t, last) << out;
        last = t;
    }
}

}  // namespace
