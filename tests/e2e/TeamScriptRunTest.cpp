// Two devices against one real accountd: scripts/team.sh makes them friends,
// forms a team room in which both are shown the two seats and the host's
// comment, readies both, and has the friend leave and then be removed by the
// host; each device prints what its player is shown.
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

using testsupport::ChildProcess;

TEST(TeamScriptRun, TwoFriendsFormARoomSeeTheirSeatsAndTheRoomEndsForTheOneWhoLeavesOrIsRemoved) {
    testsupport::TempDir dir;
    ChildProcess run(dir.path(), "team", {"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/team.sh"}, {},
                     {std::string("TANKGAME=") + GAME_TANKGAME_PATH, std::string("ACCOUNTD=") + GAME_ACCOUNTD_PATH});
    const int code = run.WaitForExit(std::chrono::seconds(280));
    const std::string out = run.Output();
    EXPECT_EQ(code, 0) << out << run.Errors();
    for (const char* line :
         {"seats Tanker10001 JoinedRoom, Tanker10002 JoinedRoom", "barrage hello from the host", "alert 您已离开房间",
          "alert 您已被房主移除", "team.sh: both players formed the room and saw what they should"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace
