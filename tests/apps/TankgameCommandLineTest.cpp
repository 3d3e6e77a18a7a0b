// tankgame as a child process: what its command line and settings refuse at
// start, and what a run leaves in its data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif

// Each test starts tankgame through one helper, which spawns it with a prepared environment, sends
// its two output streams to files, waits for its end and returns the exit code with both texts.
// The tests search these texts for fixed pieces. Code 2 stands for a value, setting or script
// refused, 1 for a run that fails while playing, and 0 for one that ends well. Runs within a test
// go one after the other, because they write to the same two capture files, and a run on a used
// data folder finds what the earlier one left there.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Copies the file in binary mode, so comparisons see the bytes as they are on disk. A file that
// cannot be opened gives an empty string instead of an error, and the caller's search then fails
// on it.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct ProcessResult {
    // Stays -1 when the child could not be spawned or waited for. No test expects -1, so such a
    // run fails its exit code check.
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs tankgame to its end (every case here ends within a minute of game
// time on the manual clock) with the key settings replaced by `env`.
ProcessResult Tankgame(const fs::path& dir, std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment;
    // Settings from the developer's own shell must not decide a test. The comparison stops before
    // the '=', so it matches prefixes: GAME_ACCOUNT_KEY_FILE is dropped together with
    // GAME_ACCOUNT_KEY.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GAME_ACCOUNT_KEY", 16) != 0 && std::strncmp(*e, "GAME_DEVICE_KEY", 15) != 0)
            environment.emplace_back(*e);
    // Added after the filter, so a key setting that a test passes is kept and is the only one of
    // its name from here.
    environment.insert(environment.end(), env.begin(), env.end());
    args.insert(args.begin(), GAME_TANKGAME_PATH);
    // Files rather than pipes: the child can write any amount while the parent sits in waitpid,
    // where a full pipe would block both. The names are fixed, so each run in the same folder
    // replaces the texts of the one before.
    const fs::path err = dir / "stderr.txt";
    const fs::path out = dir / "stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child, on descriptors 1 and 2. Keeping the streams apart lets a
    // test tell an event on standard output from a message on standard error.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Builds the null-terminated array that posix_spawn expects. The pointers refer to the
    // strings' own buffers, so the vector passed in must stay alive and unchanged until the spawn
    // has returned.
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    auto argp = pointers(args);
    auto envp = pointers(environment);
    pid_t pid = 0;
    ProcessResult run;
    // posix_spawn takes the path as given, without a search through PATH, and reports failure by
    // returning an error number, so 0 is the success case.
    const bool spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data()) == 0;
    // Released before the early return below, so that a failed spawn does not leak the actions
    // either.
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return run;
    int status = 0;
    // A child ended by a signal gets 128 plus the signal's number, as in a shell: an abort, signal
    // 6, gives 134. A crash can therefore not pass for an expected 0, 1 or 2.
    if (::waitpid(pid, &status, 0) == pid)
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after the wait, when the child can no longer add to the files.
    run.errors = ReadFile(err);
    run.output = ReadFile(out);
    return run;
}

TEST(TankgameCommandLine, RefusesValuesAndSettingsItCannotRunOnWithExitTwo) {
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    // A regular file where a folder is wanted. One row names it as the data folder, another names
    // a path below it, which cannot be created.
    const fs::path aFile = dir.path() / "a-file";
    std::ofstream(aFile) << "x";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* error;
    };
    const std::string d = data.string();
    // The number rows reach different checks: 1e300 is finite, so a test for infinity alone would
    // accept it, and nan compares false with both ends of a range, so a test for "too small or too
    // large" would accept it too.
    const Case cases[] = {
        {{"--fps", "inf"}, {}, "--fps needs a number"},
        {{"--fps", "1e300"}, {}, "--fps needs a number"},
        {{"--fps", "0"}, {}, "--fps needs a number"},
        {{"--fps", "nan"}, {}, "--fps needs a number"},
        {{"--seconds", "inf"}, {}, "--seconds needs a number"},
        {{"--seconds", "-1"}, {}, "--seconds needs a number"},
        {{"--seconds"}, {}, "--seconds needs a number"},
        {{"--data-dir", aFile.string()}, {}, "is not a folder"},
        {{"--data-dir", (aFile / "below").string()}, {}, "cannot make the data folder"},
        {{"--data-dir", d}, {"GAME_DEVICE_KEY=abc"}, "GAME_DEVICE_KEY must be 64 hexadecimal characters"},
        {{"--data-dir", d}, {"GAME_ACCOUNT_KEY=12"}, "the account key setting is unusable"},
        {{"--data-dir", d},
         {"GAME_ACCOUNT_KEY_FILE=" + (dir.path() / "missing").string()},
         "the account key setting is unusable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = c.args;
        // Put in front, not at the end, so that the row with a bare --seconds still has nothing
        // after it that could be taken as its value.
        args.insert(args.begin(), "--quiet");
        const ProcessResult run = Tankgame(dir.path(), args, c.env);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
}

TEST(TankgameCommandLine, APreferencesFileWithANumberOutOfRangeIsMovedAsideAndTheRunSaves) {
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // 1e999 is a well-formed JSON number but lies above the largest double, about 1.8e308, so the
    // trouble is the value and not the syntax.
    const std::string broken = R"({"format": 1, "values": {"SoundVolume": {"float": 1e999}}})";
    std::ofstream(data / "prefs.json") << broken;
    const ProcessResult run = Tankgame(dir.path(), {"--quiet", "--seconds", "0.5", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The moved file must hold the same bytes as before, so the player's old settings can still be
    // recovered by hand.
    EXPECT_EQ(ReadFile(data / "prefs.json.broken"), broken);
    EXPECT_TRUE(fs::exists(data / "prefs.json")) << "the run saved a fresh store";
}

TEST(TankgameCommandLine, WithoutASceneItPlaysTheLevelToItsEndTheSameWayForTheSameSeed) {
    testsupport::TempDir dir;
    int runs = 0;
    // The counter is captured by reference and raised before use, so the first call plays in data1
    // and the second in data2.
    const auto play = [&](const std::string& seed) {
        // A fresh data folder each time: a won level keeps its cube otherwise.
        const fs::path data = dir.path() / ("data" + std::to_string(++runs));
        return Tankgame(dir.path(),
                        {"--quiet", "--data-dir", data.string(), "--level", "Game_SA_E1_1", "--seed", seed});
    };
    const ProcessResult first = play("3");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_NE(first.output.find("level Game_SA_E1_1 starts (seed 3)"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("the battle begins: 3 enemy tanks"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find(" is destroyed"), std::string::npos) << first.output;
    const bool won = first.output.find("] victory: ") != std::string::npos;
    const bool lost = first.output.find("] defeat: ") != std::string::npos;
    // On two bools this is an exclusive or: a run that reports neither outcome fails, and so does
    // one that reports both.
    EXPECT_NE(won, lost) << first.output;
    EXPECT_EQ(first.output.find("\r"), std::string::npos) << "no progress line off a terminal";
    const ProcessResult second = play("3");
    // The first line names each run's own player document.
    const auto events = [](const std::string& output) { return output.substr(output.find('\n') + 1); };
    // A reverse search from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(first.output.rfind("player: a new offline player", 0), 0u) << first.output;
    EXPECT_EQ(events(second.output), events(first.output));
}

TEST(TankgameCommandLine, RefusesALevelItCannotPlayAndABadSeedWithExitTwo) {
    testsupport::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The values sit just past a limit: 4294967296 is 2 to the power 32, one more than a 32-bit
    // seed holds, and an address part of 256 is one more than a byte holds. "7x" starts with a
    // good number, so the whole word has to be checked.
    const Case cases[] = {
        {{"--level", "Game_SA_E9_9"}, "no level 'Game_SA_E9_9' in the build list"},
        {{"--level", "1Home"}, "is not a stand-alone level"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed", "7x"}, "--seed needs a whole number"},
        {{"--host", "0", "--bind", "localhost"}, "--bind needs a numeric IPv4 address"},
        {{"--host", "0", "--bind", "10.0.0.256"}, "--bind needs a numeric IPv4 address"},
        {{"--vouched-stdin"}, "--vouched-stdin needs --host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = c.args;
        // A usable data folder goes with every row, so the row's own option is the one thing left
        // to refuse.
        args.insert(args.begin(), {"--quiet", "--data-dir", data});
        const ProcessResult run = Tankgame(dir.path(), args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
}

// The command line as CLI11 reads it, with our own refusals: a value option
// never takes the next option as its value, and a folder that is not there
// is named as such before anything runs. Each refusal exits 2.
TEST(TankgameCommandLine, RefusesMissingValuesStrayWordsAndFoldersItCannotUseWithExitTwo) {
    testsupport::TempDir dir;
    // Never created here; a row for the data folder and one for the resource folder rely on its
    // absence.
    const fs::path missing = dir.path() / "missing";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // In the third row the second --level does have a value, yet the first one is still refused:
    // it may neither take the next word nor be replaced by the later option.
    const Case cases[] = {
        {{"--level"}, "tankgame: --level needs a level name"},
        {{"--level", "--seed", "3"}, "tankgame: --level needs a level name"},
        {{"--level", "--level", "Game_SA_E1_0"}, "tankgame: --level needs a level name"},
        {{"--level="}, "tankgame: --level needs a level name"},
        {{"--seed"}, "tankgame: --seed needs a whole number from 0 to 4294967295"},
        {{"--fps", "--realtime"}, "tankgame: --fps needs a number from 1 to 1000"},
        {{"--log-level", "loud"}, "tankgame: --log-level needs one of error, warning, info, debug"},
        {{"--log-level"}, "tankgame: --log-level needs one of error, warning, info, debug"},
        {{"--frobnicate"}, "tankgame: bad option '--frobnicate' (see --help)"},
        {{"stray"}, "tankgame: bad option 'stray' (see --help)"},
        {{"--data-dir", ""}, "tankgame: --data-dir needs a folder"},
        {{"--data-dir", (missing / "data").string()},
         "cannot make the data folder '" + (missing / "data").string() + "': '" + missing.string() +
             "' does not exist"},
        {{"--resources", missing.string()}, "tankgame: no resource folder '" + missing.string() + "'"},
        {{"--scene", "NoSuchScene"}, "tankgame: no scene 'NoSuchScene' in the build list; the scenes are 0Start, "},
        {{"--level", "Game_SA_E9_9"}, "the levels are Game_SA_E1_0, Game_SA_E1_1, Game_SA_E1_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = c.args;
        // The rows about --data-dir bring their own, and a second one in front would change what
        // they test.
        if (args[0] != "--data-dir") args.insert(args.begin(), {"--data-dir", (dir.path() / "data").string()});
        const ProcessResult run = Tankgame(dir.path(), args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << "a refused run prints no events";
    }
    EXPECT_FALSE(fs::exists(missing)) << "a data folder's missing parent is not made";
}

TEST(TankgameCommandLine, AScriptPlaysOnALevelOrSceneWithoutAServer) {
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    struct Case {
        const char* script;
        std::vector<std::string> run;
        int exitCode;
        const char* says;  // on standard error for a failure, else on standard output
    };
    // A script with an unknown command is refused with 2, while a good script whose step fails
    // gives 1. In the last row the script would wait up to 60 s for its scene, but --seconds
    // allows 3, so the run's limit comes first and counts as a failure.
    const Case cases[] = {
        {"wait 0.5\n", {"--level", "Game_SA_E1_1", "--seconds", "1"}, 0, "stopped after"},
        {"wait 0.5\n", {"--scene", "Game_SHOW_E1", "--seconds", "1"}, 0, "stopped in scene Game_SHOW_E1"},
        {"wait 0.1\nfly away\n", {"--level", "Game_SA_E1_1"}, 2, "script line 2"},
        {"click Nowhere/At/All\n", {"--level", "Game_SA_E1_1", "--seconds", "5"}, 1, "no entity at"},
        // the editor's scene plays a script of its own, cut short by --seconds
        {"until scene ConstructScene 30\nwait 0.5\n",
         {"--scene", "ConstructScene", "--seconds", "30"},
         0,
         "scene ConstructScene"},
        {"until scene ConstructScene 30\nuntil scene Nowhere 60\n",
         {"--scene", "ConstructScene", "--seconds", "3"},
         1,
         "the script did not end within 3 s"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Each row gets its own script file, script1.txt and onwards, while the data folder is
        // shared by all rows.
        const fs::path script = dir.path() / ("script" + std::to_string(++n) + ".txt");
        std::ofstream(script) << c.script;
        std::vector<std::string> args = {"--quiet", "--data-dir", data.string(), "--script", script.string()};
        args.insert(args.end(), c.run.begin(), c.run.end());
        const ProcessResult run = Tankgame(dir.path(), args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        const std::string& text = c.exitCode == 0 ? run.output : run.errors;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

TEST(TankgameCommandLine, HelpAndVersionPrintOnStandardOutputAndExitZero) {
    testsupport::TempDir dir;
    const ProcessResult help = Tankgame(dir.path(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--level NAME", "--log-level LEVEL", "--data-dir PATH", "--version"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option << "\n" << help.output;
    // The other tests still pass --quiet and get their runs, so it is accepted although the help
    // does not list it.
    EXPECT_EQ(help.output.find("--quiet"), std::string::npos) << "the old switch is not offered";
    const ProcessResult version = Tankgame(dir.path(), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("tankgame ", 0), 0u) << version.output;
}

// The system log reaches standard error from warnings up unless asked for
// more, and never standard output, where the events go.
TEST(TankgameCommandLine, TheLogLevelDecidesWhatOfTheLogReachesStandardError) {
    testsupport::TempDir dir;
    struct Case {
        std::vector<std::string> level;
        bool infoShown;
    };
    const Case cases[] = {
        {{}, false},
        {{"--log-level", "error"}, false},
        {{"--quiet"}, false},
        {{"--log-level", "info"}, true},
        {{"--log-level=debug"}, true},
    };
    for (const Case& c : cases) {
        // Calling back() on an empty vector is undefined, so the row without options needs a label
        // of its own.
        SCOPED_TRACE(c.level.empty() ? "default" : c.level.back());
        std::vector<std::string> args = {"--seconds", "0.5", "--data-dir", (dir.path() / "data").string()};
        args.insert(args.end(), c.level.begin(), c.level.end());
        const ProcessResult run = Tankgame(dir.path(), args);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // Comparing two bools checks both directions in one line: the info message must be there
        // when the level asks for it and must be missing otherwise.
        EXPECT_EQ(run.errors.find("tankgame: scene '0Start' started") != std::string::npos, c.infoShown) << run.errors;
        EXPECT_EQ(run.output.find("[netcode]"), std::string::npos) << run.output;
        // Checked for every level: the choice of log level must not take events away from standard
        // output.
        EXPECT_NE(run.output.find("] level Game_SA_E1_0 starts (seed 1)"), std::string::npos) << run.output;
    }
}

// A second run on one data folder plays with the document the first kept.
TEST(TankgameCommandLine, TheFirstLineNamesThePlayerDocumentAndWhetherItIsNew) {
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    const std::string prefs = (data / "prefs.json").string();
    const ProcessResult first = Tankgame(dir.path(), {"--quiet", "--seconds", "0.5", "--data-dir", data.string()});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // The expected text ends in a newline and must match at position 0, so it fixes the entire
    // first line, path included.
    EXPECT_EQ(first.output.rfind(
                  "player: a new offline player from the shipped starting document, kept in " + prefs + "\n", 0),
              0u)
        << first.output;
    // The arguments are the same as in the first run, so only what that run left in the folder can
    // change the line.
    const ProcessResult second = Tankgame(dir.path(), {"--quiet", "--seconds", "0.5", "--data-dir", data.string()});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.output.rfind("player: the offline player kept in " + prefs + " from earlier runs\n", 0), 0u)
        << second.output;
}

TEST(TankgameCommandLine, ASceneRunSaysWhichSceneItRunsAndWhereItStopped) {
    testsupport::TempDir dir;
    const ProcessResult run = Tankgame(
        dir.path(), {"--quiet", "--scene", "0Start", "--seconds", "1", "--data-dir", (dir.path() / "d").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output.rfind("scene 0Start (the first of the build list) runs for 1.0 s of game time\n", 0), 0u)
        << run.output;
    // The scene's name is left open: what matters is that a stop line is printed, not how far the
    // run got from 0Start.
    EXPECT_NE(run.output.find("] stopped in scene "), std::string::npos) << run.output;
}

}  // namespace
