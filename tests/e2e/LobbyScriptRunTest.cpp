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

#include "e2e/RepoScript.h"

namespace {

using testsupport::ChildProcess;

TEST(LobbyScriptRun, EachRunOfTheLobbyScriptsPrintsWhatThePlayerSees) {
    const e2e::ScriptRun run = e2e::RunRepoScript("lobby.sh", {}, std::chrono::seconds(240));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    EXPECT_NE(out.find("scene Game_SA_E1_0"), std::string::npos) << out;
    EXPECT_NE(out.find("scene 1Home"), std::string::npos) << out;
    EXPECT_NE(out.find("alert Sign out of this account?"), std::string::npos) << out;
    EXPECT_NE(out.find("view Ranks presented"), std::string::npos) << out;
    EXPECT_NE(out.find("alert 修改昵称与原昵称相同！请确认后再修改"), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every run printed what it should"), std::string::npos) << out;
}

TEST(LobbyScriptRun, TheHomeRewardsArePaidOnceADayAndOfferedAgainTheNextDay) {
    const e2e::ScriptRun run = e2e::RunRepoScript("lobby.sh", {"rewards"}, std::chrono::seconds(240));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    EXPECT_NE(out.find("alert 领取成功"), std::string::npos) << out;
    EXPECT_NE(out.find("coins "), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every rewards run printed what it should"), std::string::npos) << out;
}

TEST(LobbyScriptRun, LevelsPlayedFromTheSelectionAreAllowedAndPaidByTheServer) {
    const e2e::ScriptRun run = e2e::RunRepoScript("lobby.sh", {"levels"}, std::chrono::seconds(600));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    // The won tutorial's result view leads on to the level the win opened.
    const size_t result = out.find("view LevelResultView presented");
    EXPECT_NE(result, std::string::npos) << out;
    EXPECT_NE(out.find("scene Game_SA_E1_1", result == std::string::npos ? 0 : result), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every level run printed what it should"), std::string::npos) << out;
}

// The store and the shells against accountd's own prices: boxes bought with
// the amount chooser, one opened, the shell it gave chosen and upgraded, and
// the match request carrying it.
TEST(LobbyScriptRun, ABoxBoughtAndOpenedGivesTheShellThatTheMatchRequestCarries) {
    const e2e::ScriptRun run = e2e::RunRepoScript("lobby.sh", {"store"}, std::chrono::seconds(300));
    const std::string& out = run.out;
    EXPECT_EQ(run.code, 0) << out << run.err;
    EXPECT_NE(out.find("alert Congratulations! You got High-explosive shell"), std::string::npos) << out;
    EXPECT_NE(out.find("shell HE level 1 fragments 0"), std::string::npos) << out;
    EXPECT_NE(out.find("match request E1 with HE"), std::string::npos) << out;
    EXPECT_NE(out.find("lobby.sh: every store run printed what it should"), std::string::npos) << out;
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
