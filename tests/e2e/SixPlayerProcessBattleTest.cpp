// The online team fight across six processes over loopback: one tankgame
// hosts on a free port and five join it, each tank driven by its AI, from
// the countdown to game over. Every process must print the same result
// rows (one per player, both teams present) and exit 0 within a bounded time.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif

namespace {

using testsupport::ChildProcess;

// The host and its five joiners. Half of this number is the size of team A expected below, so it
// has to stay even.
constexpr int kPlayers = 6;

// Keeps the lines that begin with "result:", in printed order. Searching backwards from position 0
// can match only at the start of a line, so the same text further along is ignored. Output without
// such lines gives an empty list, and two empty lists compare equal, which is why the tests check
// the host's row count before comparing anyone with it.
std::vector<std::string> ResultRows(const std::string& output) {
    std::vector<std::string> rows;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("result:", 0) == 0) rows.push_back(line);
    return rows;
}

// The tail of a child's error output, for a failure message.
std::string Tail(const std::string& text, size_t lines = 12) {
    size_t at = text.size();
    for (size_t n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// A new password for each test, handed to the processes through their environment rather than on
// the command line.
std::string FreshSecret() {
    std::random_device device;
    // Four numbers of eight hex digits make 32 characters, plus one for the terminating zero. The
    // zero padding in the format keeps the length fixed even when a number is small.
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", device(), device(), device(), device());
    return text;
}

// The host starts alone, because the joiners need the port it prints. After all six have been
// waited for, the host's rows are checked in detail and the others are only compared with them, so
// what holds for the host's rows holds for everyone's.
TEST(SixPlayerProcessBattle, EveryProcessPrintsTheSameResultRowsAndExitsCleanly) {
    testsupport::TempDir dir;
    const std::vector<std::string> env{"TANKGAME_BATTLE_SECRET=" + FreshSecret()};
    const std::vector<std::string> dropped{"TANKGAME_BATTLE_SECRET"};
    std::vector<std::unique_ptr<ChildProcess>> players;
    players.push_back(std::make_unique<ChildProcess>(
        dir.path(), "player1",
        std::vector<std::string>{GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / "p1").string(), "--host",
                                 "0", "--match-seconds", "12", "--wait-seconds", "90"},
        dropped, env));
    // Asking for port 0 lets the system pick a free one, so the number is known only from this
    // line. An empty answer means the line did not come, and the test stops before starting
    // joiners that would have no address.
    const std::string port = players[0]->WaitForLine("hosting the team fight on port ", std::chrono::seconds(90));
    ASSERT_FALSE(port.empty()) << "the host did not start:\n" << Tail(players[0]->Errors());
    // The port may be followed by a comma and more text: "40123, waiting" is cut to "40123".
    // Without a comma, find gives npos and the whole text is kept.
    const std::string address = "127.0.0.1:" + port.substr(0, port.find(','));
    for (int n = 2; n <= kPlayers; ++n) {
        const std::string name = "player" + std::to_string(n);
        players.push_back(std::make_unique<ChildProcess>(
            dir.path(), name,
            std::vector<std::string>{GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / name).string(),
                                     "--join", address, "--player", std::to_string(n), "--wait-seconds", "90"},
            dropped, env));
    }

    // Exit codes are gathered for all six before the first check, so a failure message shows
    // output from a process that has already had its full wait.
    std::array<int, kPlayers> codes{};
    for (int i = 0; i < kPlayers; ++i) codes[i] = players[i]->WaitForExit(std::chrono::seconds(240));
    for (int i = 0; i < kPlayers; ++i)
        EXPECT_EQ(codes[i], 0) << "player " << i + 1 << " (-1: still running after 240 s):\n"
                               << players[i]->Output() << Tail(players[i]->Errors());

    const std::vector<std::string> hostRows = ResultRows(players[0]->Output());
    // One score line and six player rows make seven. This has to stop the test, since the loop
    // below takes row 0 for the score line and skips it.
    ASSERT_EQ(hostRows.size(), 1u + kPlayers) << "a score line and one row per player:\n" << players[0]->Output();
    std::set<std::string> names;
    int teamA = 0, mvps = 0;
    for (size_t i = 1; i < hostRows.size(); ++i) {
        // The space after the number keeps "Player 1" from matching a longer number such as
        // "Player 10". Collecting into a set means a player listed twice counts once, so six names
        // in six rows prove that nobody is missing or doubled.
        for (int n = 1; n <= kPlayers; ++n)
            if (hostRows[i].find("Player " + std::to_string(n) + " ") != std::string::npos)
                names.insert(std::to_string(n));
        teamA += hostRows[i].find("team A") != std::string::npos ? 1 : 0;
        mvps += hostRows[i].find("MVP") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kPlayers)) << "every player has a row";
    EXPECT_EQ(teamA, kPlayers / 2) << "three a side";
    EXPECT_EQ(mvps, 1);
    // The comparison covers the text and the order of the rows, score line included.
    for (int i = 1; i < kPlayers; ++i)
        EXPECT_EQ(ResultRows(players[i]->Output()), hostRows) << "player " << i + 1 << ":\n" << players[i]->Output();
    for (const auto& p : players) {
        const std::string out = p->Output();
        EXPECT_NE(out.find("the battle begins"), std::string::npos) << out;
    }
}

// A smaller match: the host waits for two players, fills the four empty
// seats with AI tanks and plays; a joiner with a wrong password is told that
// the host refused it and ends at once, and the two players print the same
// rows and the battle's events.
TEST(SixPlayerProcessBattle, AHostFillsEmptySeatsWithAIAndARefusedJoinerIsToldWhy) {
    testsupport::TempDir dir;
    const std::string secret = FreshSecret();
    const std::vector<std::string> dropped{"TANKGAME_BATTLE_SECRET"};
    // Starts one process with a data folder named after it. The password is a parameter so that
    // the intruder can be given a different one from the host.
    const auto run = [&](const std::string& name, std::vector<std::string> args, const std::string& password) {
        std::vector<std::string> argv{GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / name).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<ChildProcess>(dir.path(), name, argv, dropped,
                                              std::vector<std::string>{"TANKGAME_BATTLE_SECRET=" + password});
    };
    // The match starts with two people, the host counting as one, which leaves 6 - 2 = 4 seats for
    // the AI.
    auto host = run("host", {"--host", "0", "--players", "2", "--match-seconds", "8", "--wait-seconds", "90"}, secret);
    const std::string port = host->WaitForLine("hosting the team fight on port ", std::chrono::seconds(90));
    ASSERT_FALSE(port.empty()) << "the host did not start:\n" << Tail(host->Errors());
    const std::string address = "127.0.0.1:" + port.substr(0, port.find(','));
    // One character longer than the host's password, so it cannot match by chance.
    auto intruder = run("intruder", {"--join", address, "--player", "3", "--wait-seconds", "90"}, secret + "x");
    // The intruder is waited for before the guest starts. The host is then still short of its
    // second player, so the refusal happens before the battle and cannot be mixed up with a full
    // match.
    const int refused = intruder->WaitForExit(std::chrono::seconds(90));
    EXPECT_NE(refused, 0);
    EXPECT_NE(intruder->Errors().find("cannot join: the host refused the account or its password"), std::string::npos)
        << Tail(intruder->Errors());
    EXPECT_EQ(intruder->Output().find("the battle begins"), std::string::npos) << intruder->Output();
    // Without --player the guest leaves its number to be settled on joining; the check for "Player
    // 2 joins" below relies on that.
    auto guest = run("guest", {"--join", address, "--wait-seconds", "90"}, secret);

    // The host gets the long limit because its wait spans the whole battle. The guest should end
    // at about the same time, so a shorter one is enough.
    EXPECT_EQ(host->WaitForExit(std::chrono::seconds(240)), 0) << host->Output() << Tail(host->Errors());
    EXPECT_EQ(guest->WaitForExit(std::chrono::seconds(60)), 0) << guest->Output() << Tail(guest->Errors());
    const std::string hostOut = host->Output();
    EXPECT_NE(hostOut.find("4 AI tanks take the empty seats"), std::string::npos) << hostOut;
    const std::vector<std::string> rows = ResultRows(hostOut);
    // The AI tanks get no rows: one score line and two players make three.
    ASSERT_EQ(rows.size(), 3u) << "a score line and the two players' rows:\n" << hostOut;
    EXPECT_NE(rows[1].find("Player "), std::string::npos);
    EXPECT_EQ(ResultRows(guest->Output()), rows) << guest->Output();
    // Both sides must report the same events. With players 1 and 2 taken, the first AI tank is
    // expected under the number 3.
    for (const std::string& out : {hostOut, guest->Output()}) {
        EXPECT_NE(out.find("the teams: team A:"), std::string::npos) << out;
        EXPECT_NE(out.find("Player 2 joins"), std::string::npos) << "the joiner without --player is player 2:\n" << out;
        EXPECT_NE(out.find("AI 3 joins"), std::string::npos) << out;
    }
}

}  // namespace
