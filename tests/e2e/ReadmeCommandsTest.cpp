// The README's commands run as written, from the source folder, against the
// programs of this build (the scripts run the build that TANKGAME and
// ACCOUNTD name instead of building one): playing a level, making a key and
// logging in to a local account server, and the six-player battle. Each
// must start with the lines the README promises. Two placeholders are
// filled: PORT with the port the server printed, and the README's /tmp/
// with this test's own folder, so that runs side by side share nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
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
#error "the test program learns where the README is from its build"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The README's code lines: those indented by four spaces, without the indent.
std::vector<std::string> ReadmeCode() {
    std::vector<std::string> code;
    for (const std::string& line : Lines(testsupport::ReadFileText(fs::path(GAME_SOURCE_DIR) / "README.md")))
        if (line.starts_with("    ") && line.find_first_not_of(' ') != std::string::npos)
            code.push_back(line.substr(4));
    return code;
}

// The first code line that starts with `start` and holds `part`.
std::string CodeLine(std::string_view start, std::string_view part = {}) {
    for (const std::string& line : ReadmeCode())
        if (line.starts_with(start) && line.find(part) != std::string::npos) return line;
    ADD_FAILURE() << "the README has no command " << start << " ... " << part;
    return {};
}

std::string Replace(std::string text, std::string_view from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ReadmeCommands : public ::testing::Test {
protected:
    // The commands run from the source folder, as the README's reader runs
    // them; each test is a process of its own, so the change stays here.
    // Started from there, a one-command line is the program itself (the shell
    // and the scripts hand their process on), so ending it ends the program.
    void SetUp() override { fs::current_path(GAME_SOURCE_DIR); }

    // A README line as a shell runs it.
    std::unique_ptr<ChildProcess> Run(const std::string& name, std::string command,
                                      const std::vector<std::string>& extraEnv = {}) {
        command = Replace(std::move(command), "/tmp/", dir.path().string() + "/");
        std::vector<std::string> env = {"TANKGAME=" GAME_TANKGAME_PATH, "ACCOUNTD=" GAME_ACCOUNTD_PATH,
                                        "XDG_DATA_HOME=" + (dir.path() / "xdg").string()};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return std::make_unique<ChildProcess>(
            dir.path(), name, std::vector<std::string>{"/bin/bash", "-c", command},
            std::vector<std::string>{"GAME_ACCOUNT_KEY", "GAME_DEVICE_KEY", "TANKGAME", "ACCOUNTD", "XDG_DATA_HOME",
                                     "MATCH_SECONDS", "BUILD_DIR"},
            env);
    }

    testsupport::TempDir dir;
};

TEST_F(ReadmeCommands, PlayPrintsThePlayerDocumentAndTheLevelStartAsTheSampleShows) {
    const std::string sampleStart = CodeLine("[0.0 s] level ");
    const std::string samplePlayer = CodeLine("player: a new offline player");
    const auto play = Run("play", CodeLine("bash scripts/play.sh"));
    ASSERT_EQ(play->WaitForExit(std::chrono::seconds(240)), 0) << play->Errors();
    const std::vector<std::string> lines = Lines(play->Output());
    ASSERT_GE(lines.size(), 2u) << play->Output();
    // The sample's folder is the README's; this run's is the test's.
    const std::string player = samplePlayer.substr(0, samplePlayer.find(" kept in ") + 9);
    EXPECT_EQ(lines[0], player + (dir.path() / "xdg" / "tankgame" / "prefs.json").string());
    EXPECT_EQ(lines[1], sampleStart);
}

TEST_F(ReadmeCommands, AKeyAServerAndALoginWorkAsWritten) {
    const auto key = Run("key", CodeLine("od -An"));
    ASSERT_EQ(key->WaitForExit(), 0) << key->Errors();
    const auto server = Run("accountd", CodeLine("GAME_ACCOUNT_KEY_FILE=", "scripts/accountd.sh"));
    const std::string port = server->WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(60));
    ASSERT_FALSE(port.empty()) << server->Errors();
    EXPECT_EQ(Lines(server->Output()).front(), "accountd listening on 127.0.0.1:" + port);
    const auto login = Run("login", Replace(CodeLine("GAME_ACCOUNT_KEY_FILE=", "scripts/tankgame.sh"), "PORT", port));
    ASSERT_EQ(login->WaitForExit(std::chrono::seconds(60)), 0) << login->Errors();
    const std::vector<std::string> lines = Lines(login->Output());
    ASSERT_FALSE(lines.empty()) << login->Errors();
    EXPECT_TRUE(lines[0].starts_with("logged in as player ")) << lines[0];
}

TEST_F(ReadmeCommands, TheBattleScriptHostsSixPlayersWhoPrintTheSameResult) {
    const auto battle = Run("battle", CodeLine("bash scripts/battle.sh"), {"MATCH_SECONDS=10"});
    ASSERT_EQ(battle->WaitForExit(std::chrono::seconds(300)), 0) << battle->Output() << battle->Errors();
    const std::vector<std::string> lines = Lines(battle->Output());
    ASSERT_FALSE(lines.empty()) << battle->Errors();
    EXPECT_TRUE(lines.front().starts_with("[host] hosting the team fight on port ")) << lines.front();
    // The host's lines pass through a pipe of their own, so the script's
    // verdict need not come last.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "all six players printed the same result"), lines.end())
        << battle->Output();
}

}  // namespace
