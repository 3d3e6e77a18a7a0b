// An online match through the lobby against a real accountd: scripts/match.sh
// logs two devices in, presses the online start on both, and checks that
// accountd paired them into one battle host and that both printed the same
// result rows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif
#ifndef GAME_ACCOUNTD_PATH
#error "the test program learns the path of accountd from its build"
#endif
#ifndef GAME_SOURCE_DIR
#error "the test program learns the source tree from its build"
#endif

namespace {

TEST(MatchScriptRun, TwoDevicesPressingStartPlayOneBattleAndPrintTheSameResult) {
    testsupport::TempDir dir;
    testsupport::ChildProcess run(
        dir.path(), "match", {"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/match.sh"}, {},
        {std::string("TANKGAME=") + GAME_TANKGAME_PATH, std::string("ACCOUNTD=") + GAME_ACCOUNTD_PATH});
    const int code = run.WaitForExit(std::chrono::seconds(300));
    const std::string out = run.Output();
    EXPECT_EQ(code, 0) << out << run.Errors();
    EXPECT_NE(out.find("scene Game_OL_3"), std::string::npos) << out;
    EXPECT_NE(out.find("result: team A"), std::string::npos) << out;
    EXPECT_NE(out.find("match.sh: both devices played the same battle"), std::string::npos) << out;
}

}  // namespace
