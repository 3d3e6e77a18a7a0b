// Two devices against one real accountd: scripts/team.sh makes them friends,
// forms a team room in which both are shown the two seats and the host's
// comment, readies both, plays the room's battle that the host starts (both
// print the same result), and has the friend leave and then be removed by
// the host; each device prints what its player is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/RepoScript.h"

namespace {

TEST(TeamScriptRun, TwoFriendsFormARoomPlayItsBattleAndTheRoomEndsForTheOneWhoLeavesOrIsRemoved) {
    const e2e::ScriptRun run = e2e::RunRepoScript("team.sh", {}, std::chrono::seconds(420));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    for (const char* line :
         {"seats Tanker10001 JoinedRoom, Tanker10002 JoinedRoom", "barrage hello from the host",
          "seats Tanker10001 InGame, Tanker10002 InGame", "scene Game_OL_3", "result: team A", "alert 您已离开房间",
          "alert 您已被房主移除", "team.sh: both players formed the room, played its battle and saw what they should"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace
