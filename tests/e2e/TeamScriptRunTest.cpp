// Two devices against one real accountd: scripts/team.sh makes them friends,
// forms a team room in which both are shown the two seats and the host's
// comment, readies both, and has the friend leave and then be removed by the
// host; each device prints what its player is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/RepoScript.h"

namespace {

TEST(TeamScriptRun, TwoFriendsFormARoomSeeTheirSeatsAndTheRoomEndsForTheOneWhoLeavesOrIsRemoved) {
    const e2e::ScriptRun run = e2e::RunRepoScript("team.sh", {}, std::chrono::seconds(280));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    for (const char* line :
         {"seats Tanker10001 JoinedRoom, Tanker10002 JoinedRoom", "barrage hello from the host", "alert 您已离开房间",
          "alert 您已被房主移除", "team.sh: both players formed the room and saw what they should"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace
