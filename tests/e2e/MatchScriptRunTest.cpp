// An online match through the lobby against a real accountd: scripts/match.sh
// logs two devices in, presses the online start on both, and checks that
// accountd paired them into one battle host and that both printed the same
// result rows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/RepoScript.h"

namespace {

TEST(MatchScriptRun, TwoDevicesPressingStartPlayOneBattleAndPrintTheSameResult) {
    const e2e::ScriptRun run = e2e::RunRepoScript("match.sh", {}, std::chrono::seconds(300));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    EXPECT_NE(out.find("scene Game_OL_3"), std::string::npos) << out;
    EXPECT_NE(out.find("result: team A"), std::string::npos) << out;
    EXPECT_NE(out.find("match.sh: both devices played the same battle"), std::string::npos) << out;
}

}  // namespace
