// The headless lobby against a real accountd: scripts/lobby.sh starts the
// server on a free port with a fresh data folder and plays one device's two
// runs of the real scenes through the lobby driver, checking the lines each
// prints (consent and the visitor login into the tutorial, then the continue
// button into the home scene and its pop-ups in order, then an account made
// from the player info view and the sign-out back to the start screen's
// continue group). Beside it, the
// driver's own refusals: a script that does not parse (with a server or on
// a level), and a click on an entity that is not there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

TEST(LobbyScriptRun, EachRunOfTheLobbyScriptsPrintsWhatThePlayerSees) {
    testsupport::TempDir dir;
    ChildProcess run(dir.path(), "lobby", {"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/lobby.sh"}, {},
                     {std::string("TANKGAME=") + GAME_TANKGAME_PATH, std::string("ACCOUNTD=") + GAME_ACCOUNTD_PATH});
    const int code = run.WaitForExit(std::chrono::seconds(240));
    const std::string out = run.Output();
    EXPECT_EQ(code, 0) << out << run.Errors();
    EXPECT_NE(out.find("scene Game_SA_E1_0"), std::string::npos) << out;
    EXPECT_NE(out.find("scene 1Home"), std::string::npos) << out;
    EXPECT_NE(out.find("alert Sign out of this account?"), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every run printed what it should"), std::string::npos) << out;
}

TEST(LobbyScriptRun, TheHomeRewardsArePaidOnceADayAndOfferedAgainTheNextDay) {
    testsupport::TempDir dir;
    ChildProcess run(dir.path(), "rewards",
                     {"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/lobby.sh", "rewards"}, {},
                     {std::string("TANKGAME=") + GAME_TANKGAME_PATH, std::string("ACCOUNTD=") + GAME_ACCOUNTD_PATH});
    const int code = run.WaitForExit(std::chrono::seconds(240));
    const std::string out = run.Output();
    EXPECT_EQ(code, 0) << out << run.Errors();
    EXPECT_NE(out.find("alert 领取成功"), std::string::npos) << out;
    EXPECT_NE(out.find("coins "), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every rewards run printed what it should"), std::string::npos) << out;
}

TEST(LobbyScriptRun, LevelsPlayedFromTheSelectionAreAllowedAndPaidByTheServer) {
    testsupport::TempDir dir;
    ChildProcess run(dir.path(), "levels", {"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/lobby.sh", "levels"},
                     {},
                     {std::string("TANKGAME=") + GAME_TANKGAME_PATH, std::string("ACCOUNTD=") + GAME_ACCOUNTD_PATH});
    const int code = run.WaitForExit(std::chrono::seconds(600));
    const std::string out = run.Output();
    EXPECT_EQ(code, 0) << out << run.Errors();
    EXPECT_NE(out.find("scene Game_SA_E1_1"), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every level run printed what it should"), std::string::npos) << out;
}

TEST(LobbyScriptRun, TheDriverRefusesWhatItCannotRun) {
    testsupport::TempDir dir;
    const auto write = [&](const char* name, const char* text) {
        const std::filesystem::path p = dir.path() / name;
        std::ofstream(p) << text;
        return p.string();
    };
    const std::string bad = write("bad.lobby", "wait 1\nclick\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"a line that does not parse stops a level's run before it starts", {"--script", bad}, 2, "script line 2"},
        {"a line that does not parse stops it all", {"--server", "127.0.0.1:9", "--script", bad}, 2, "script line 2"},
        {"a missing file",
         {"--server", "127.0.0.1:9", "--script", (dir.path() / "none").string()},
         2,
         "cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / "phone").string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess p(dir.path(), "tankgame", argv, {}, {"GAME_ACCOUNT_KEY=00112233445566778899aabbccddeeff"});
        EXPECT_EQ(p.WaitForExit(), c.code);
        EXPECT_NE(p.Errors().find(c.says), std::string::npos) << p.Errors();
    }
}

TEST(LobbyScriptRun, AClickOnAnEntityThatIsNotThereEndsTheRunWithTheReason) {
    testsupport::TempDir dir;
    const std::filesystem::path script = dir.path() / "click.lobby";
    std::ofstream(script) << "until scene 0Start 10\nclick StartScene/NoSuchButton\nwait 30\n";
    // No server answers on the port: the start scene stays offline, which is
    // all a click on a missing entity needs.
    ChildProcess p(dir.path(), "tankgame",
                   {GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / "phone").string(), "--server",
                    "127.0.0.1:9", "--script", script.string()},
                   {}, {"GAME_ACCOUNT_KEY=00112233445566778899aabbccddeeff"});
    EXPECT_EQ(p.WaitForExit(), 1);
    EXPECT_NE(p.Output().find("scene 0Start"), std::string::npos) << p.Output();
    EXPECT_NE(p.Errors().find("script line 2: no entity at StartScene/NoSuchButton"), std::string::npos) << p.Errors();
}

}  // namespace
