/*
 * Checks how queued players are paired, how a battle host process is started for them and how its
 * output becomes replies and rewards. A test writes a shell script as the host, arms visitors with
 * a tank and a shell, and sends match requests. Once two are queued, the service runs the script,
 * hands it the players on standard input and answers both with the port the script prints. Files
 * left by the script show what the host was given. Because the service does its work while the
 * fixture pumps, states that no reply announces are waited for with PumpUntil rather than checked
 * at once.
 */
#include <gtest/gtest.h>

#include "data/tables/TableReader.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "account/local/LocalMatchService.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/TableReader.h"
#include "tests/account/LocalServerLinkFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The tank and shell that Armed gives and that AskMatch names by default, so a plain request is
// one the player is entitled to make.
constexpr int kE1 = 1;
constexpr int kHE = 1100;

// The server's match service with a stand-in battle host: a shell script
// that keeps its command line and standard input in files, prints the line
// a host prints once it listens, then whatever the test asks of it.
class LocalMatchServiceTest : public test::LocalServerLinkTest {
protected:
    void SetUp() override {
        test::LocalServerLinkTest::SetUp();
        match = Service<LocalMatchService>();
        ASSERT_TRUE(match);
        // Two requests are enough to start a battle. The start limit is generous so that a slow
        // machine does not fail tests whose host does start; the test of a silent host lowers it.
        match->matchPlayers = 2;
        match->startSeconds = 20;
    }

    // The host's script; `after` runs once the port is printed, with the
    // player ids of the vouch in $ids.
    void UseHost(const std::string& after, bool printPort = true) {
        const fs::path script = hostDir.path() / "host.sh";
        std::ofstream out(script);
        // The arguments, the vouch line and the environment are all written before the port is
        // printed. A test that has its successful reply can therefore read these files without
        // waiting further. For a vouch holding "id":7 the grep and cut leave 7, one id per line in
        // $ids.
        out << "#!/bin/sh\n"
            << "printf '%s\\n' \"$@\" > '" << (hostDir.path() / "args.txt").string() << "'\n"
            << "IFS= read -r vouch\n"
            << "printf '%s\\n' \"$vouch\" > '" << (hostDir.path() / "vouch.txt").string() << "'\n"
            << "env > '" << (hostDir.path() / "env.txt").string() << "'\n"
            << "ids=$(printf '%s' \"$vouch\" | grep -o '\"id\":[0-9]*' | cut -d: -f2)\n"
            << (printPort ? "echo 'hosting the team fight on port 4567, waiting for 2 players'\n" : "") << after
            << "\n";
        // Closing flushes the text to disk, and Linux refuses to execute a file that is still open
        // for writing, so this must come before the service can start the script.
        out.close();
        // A newly created file has no execute permission, and the service starts the script as a
        // program.
        fs::permissions(script, fs::perms::owner_all);
        match->battleProgram = script.string();
    }
    std::string HostFile(const char* name) const { return testsupport::ReadFileText(hostDir.path() / name); }

    // A visitor holding E1 and the HE shell.
    Link& Armed() {
        Link& link = Visitor();
        Edit(link.id, [](LocalPlayerStore::Player& p) {
            // Level 4 for the tank and 2 for the shell differ from each other, so a vouch that
            // mixed them up would be noticed.
            GiveTank(p, kE1, 4);
            GiveShell(p, kHE, 2);
        });
        return link;
    }
    void AskMatch(Link& link, int tank = kE1, int shell = kHE) {
        // The setting is sent as JSON text in a single string argument, not as separate arguments.
        const JsonValue setting = {{"tank", tank}, {"shell", shell}, {"wantRoomLevel", 0}};
        SendArgs(link, Msg::MATCH_TEAM_REQUEST_MATCH, setting.dump());
    }
    static int Code(MatchErrorCode c) { return static_cast<int>(c); }

    testsupport::TempDir hostDir;
    // Borrowed from the server in SetUp; the fixture does not delete it.
    LocalMatchService* match = nullptr;
};

TEST_F(LocalMatchServiceTest, TwoQueuedPlayersArePairedOnOneHostThatHearsOfThemOnItsInputOnly) {
    // Reading standard input to its end keeps the script running until the service closes the
    // pipe, so the battle does not finish on its own.
    UseHost("cat > /dev/null");
    // Set before the host is started, since a child process inherits its parent's environment
    // unless the parent removes something from it.
    const testsupport::ScopedEnv platformKey("GAME_PLATFORM_KEY", std::string(64, 'a'));
    Link& a = Armed();
    Link& b = Armed();
    AskMatch(a);
    // Waiting until the first request is queued gives the next check its meaning; without it, zero
    // battles could just mean that nothing had arrived yet.
    ASSERT_TRUE(PumpUntil([&] { return match->QueuedCount() == 1; }));
    EXPECT_EQ(match->BattleCount(), 0u) << "one player is no match";
    AskMatch(b);
    for (Link* link : {&a, &b}) {
        const auto reply = Await(*link, Msg::MATCH_TEAM_REQUEST_MATCH);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->at("0").get<int>(), Code(MatchErrorCode::Success));
        EXPECT_EQ(reply->at("1"), "127.0.0.1");
        // The port is the one in the script's printed line, which shows that the service reads it
        // from the host's output.
        EXPECT_EQ(reply->at("2"), 4567);
    }
    ASSERT_EQ(match->startedCommands().size(), 1u);
    EXPECT_EQ(match->QueuedCount(), 0u);

    EXPECT_EQ(HostFile("env.txt").find("GAME_PLATFORM_KEY"), std::string::npos) << "the server's secrets stay its own";
    const std::string args = HostFile("args.txt");
    EXPECT_NE(args.find("--vouched-stdin"), std::string::npos) << args;
    const std::string vouch = HostFile("vouch.txt");
    const auto players = MatchedBattle::ReadVouch(vouch);
    ASSERT_TRUE(players) << "the host reads what the server wrote";
    ASSERT_EQ(players->size(), 2u);
    for (Link* link : {&a, &b}) {
        SCOPED_TRACE(link->id);
        // The players are looked up by id, so the order in which the vouch lists them does not
        // matter.
        const auto it =
            std::find_if(players->begin(), players->end(), [&](const VouchedPlayer& p) { return p.id == link->id; });
        ASSERT_NE(it, players->end());
        EXPECT_EQ(it->tank, kE1);
        EXPECT_EQ(it->tankLevel, 4);
        EXPECT_EQ(it->shell, kHE);
        EXPECT_EQ(it->shellLevel, 2);
        EXPECT_TRUE(it->Accepts(link->ppw)) << "the host checks the password the client already has";
        EXPECT_EQ(vouch.find(link->ppw), std::string::npos) << "never the password itself";
        // A command line can be seen in process listings, while standard input cannot. So neither
        // the id nor the password hash may appear among the arguments.
        EXPECT_EQ(args.find(std::to_string(link->id)), std::string::npos) << "nothing vouched on the command line";
        EXPECT_EQ(args.find(it->credentials.front().hash), std::string::npos);
    }
}

TEST_F(LocalMatchServiceTest, ATankOrShellThePlayerDoesNotHoldGetsNoBattleAndNoPlace) {
    UseHost("cat > /dev/null");
    // Rows cover a missing item, a missing field, JSON of the wrong shape (an array) and a shell
    // of the wrong kind. Each is answered with the same code and port 0, and leaves the queue
    // empty.
    struct Case {
        const char* what;
        std::string setting;
    } cases[] = {
        {"a tank not owned", JsonValue{{"tank", 2}, {"shell", kHE}, {"wantRoomLevel", 0}}.dump()},
        {"a shell not held", JsonValue{{"tank", kE1}, {"shell", 1101}, {"wantRoomLevel", 0}}.dump()},
        {"no tank named", JsonValue{{"shell", kHE}}.dump()},
        {"not a setting", "[1,2]"},
        {"a held shell the tank cannot fire", JsonValue{{"tank", kE1}, {"shell", 2100}, {"wantRoomLevel", 0}}.dump()},
    };
    Link& link = Armed();
    // Shell 2100 is given to the player so that the last row is refused because the tank cannot
    // fire it, not because the shell is missing.
    Edit(link.id, [](LocalPlayerStore::Player& p) { GiveShell(p, 2100, 0); });  // an artillery shell
    Link& other = Armed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendArgs(link, Msg::MATCH_TEAM_REQUEST_MATCH, c.setting);
        const auto reply = Await(link, Msg::MATCH_TEAM_REQUEST_MATCH);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->at("0").get<int>(), Code(MatchErrorCode::HasNoEmptySeat));
        EXPECT_EQ(reply->at("2"), 0);
        EXPECT_EQ(match->QueuedCount(), 0u);
    }
    // A player who asked right is not matched with the refused one.
    AskMatch(other);
    // If a refused request had kept a place, this one would have completed a pair and started a
    // host. A queue of one with no started command rules that out.
    ASSERT_TRUE(PumpUntil([&] { return match->QueuedCount() == 1; }));
    EXPECT_TRUE(match->startedCommands().empty());
}

TEST_F(LocalMatchServiceTest, APlayerAskingTwiceKeepsOnePlaceAndALinkThatClosesLeavesTheQueue) {
    UseHost("cat > /dev/null");
    Link& a = Armed();
    AskMatch(a);
    AskMatch(a);
    // Both requests must have reached the server before the queue is counted; otherwise a count of
    // 1 could mean that the second was still on its way.
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::MATCH_TEAM_REQUEST_MATCH) == 2; }));
    EXPECT_EQ(match->QueuedCount(), 1u);
    EXPECT_TRUE(match->startedCommands().empty()) << "one player twice is no pair";
    a.client.Close();
    // The server learns of the closed link only while it is pumped, so the queue empties some time
    // after Close returns.
    ASSERT_TRUE(PumpUntil([&] { return match->QueuedCount() == 0; }));

    Link& b = Armed();
    Link& c = Armed();
    AskMatch(b);
    AskMatch(c);
    // Waiting for one of the two replies is enough, because the host has stored the vouch before
    // it prints the port.
    ASSERT_TRUE(Await(b, Msg::MATCH_TEAM_REQUEST_MATCH));
    const auto players = MatchedBattle::ReadVouch(HostFile("vouch.txt"));
    ASSERT_TRUE(players);
    ASSERT_EQ(players->size(), 2u);
    for (const VouchedPlayer& p : *players) EXPECT_NE(p.id, a.id) << "the player who left is not matched";
}

TEST_F(LocalMatchServiceTest, AHostThatCannotStartOrPrintsNoPortAnswersNoRoom) {
    // The rows share one service and run in order. The row that shortens the start limit to half a
    // second stays last, so the others keep the generous one; its script sleeps for 30 seconds,
    // well past that limit.
    struct Case {
        const char* what;
        std::function<void()> host;
    } cases[] = {
        {"no such program", [&] { match->battleProgram = (hostDir.path() / "missing").string(); }},
        {"a host that ends first", [&] { UseHost("exit 3", false); }},
        {"a host that never listens",
         [&] {
             UseHost("sleep 30; echo late", false);
             match->startSeconds = 0.5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.host();
        Link& a = Armed();
        Link& b = Armed();
        AskMatch(a);
        AskMatch(b);
        for (Link* link : {&a, &b}) {
            const auto reply = Await(*link, Msg::MATCH_TEAM_REQUEST_MATCH);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->at("0").get<int>(), Code(MatchErrorCode::NotRoom));
        }
        // Waiting for the count to reach zero also keeps one row's battle from running into the
        // next.
        ASSERT_TRUE(PumpUntil([&] { return match->BattleCount() == 0; })) << "the child is reaped";
    }
}

// The script builds one report row per vouched id, ranking them 1 and 2 in the vouch's order;
// ${rows:+,} puts a comma before every row but the first. It then prints the result line and the
// report, with an extra row for id 424242, and ends.
TEST_F(LocalMatchServiceTest, TheHostsReportRecordsEachMatchedPlayAndPaysFromTheServersTables) {
    // Both players win; a row for a stranger is ignored.
    UseHost(
        "rows=''; rank=1\n"
        "for id in $ids; do rows=\"$rows${rows:+,}{\\\"id\\\":$id,\\\"result\\\":1,\\\"score\\\":9,"
        "\\\"rank\\\":$rank,\\\"mvp\\\":false}\"; rank=$((rank+1)); done\n"
        "echo 'result: team A 3 : 1 team B, team A wins'\n"
        "echo \"battle report: {\\\"players\\\":[$rows,{\\\"id\\\":424242,\\\"result\\\":1,\\\"score\\\":1,"
        "\\\"rank\\\":3,\\\"mvp\\\":true}]}\"\n");
    Link& a = Armed();
    Link& b = Armed();
    // Set before the request, so this battle is the 21st of the day for this player and is paid at
    // half rate.
    Edit(b.id, [](LocalPlayerStore::Player& p) { p.record["today_pvp_times"] = 20; });  // past the half limit
    const int coinA = Stored(a.id).record.value("coin", 0);
    const int coinB = Stored(b.id).record.value("coin", 0);
    AskMatch(a);
    AskMatch(b);
    ASSERT_TRUE(Await(a, Msg::MATCH_TEAM_REQUEST_MATCH));
    ASSERT_TRUE(PumpUntil([&] { return match->BattleCount() == 0; }));
    // The end of the battle and the stored reward are waited for separately, so the test does not
    // assume which comes first.
    ASSERT_TRUE(PumpUntil([&] { return Stored(b.id).record.value("today_pvp_times", 0) == 21; }));

    const ConfigTableData& config = Tables::In(world).DefaultConfig();
    const auto players = MatchedBattle::ReadVouch(HostFile("vouch.txt"));
    ASSERT_TRUE(players);
    for (Link* link : {&a, &b}) {
        SCOPED_TRACE(link->id);
        // Rank follows the vouch's order, so it is read from there and not from which player asked
        // first.
        const int rank = players->front().id == link->id ? 1 : 2;
        // Ranks start at 1 and the bonus list at 0, so rank 1 takes element 0.
        const int full = config.win_bonus_coin + config.individual_bonus_coin.at(rank - 1);
        const LocalPlayerStore::Player stored = Stored(link->id);
        EXPECT_EQ(stored.record.value("today_pvp_times", 0), link == &a ? 1 : 21);
        EXPECT_EQ(stored.record.value("total_pvp_times", 0), 1);
        EXPECT_EQ(stored.record.value("win_times", 0), 1);
        // The half is taken from the sum of both bonuses and rounds down: a full pay of 15 would
        // give 7.
        EXPECT_EQ(stored.record.value("coin", 0), (link == &a ? coinA + full : coinB + full / 2));
        const auto pushes = All(*link, Msg::CHANGE_PROPERTY);
        ASSERT_FALSE(pushes.empty());
        EXPECT_EQ(Doc(pushes.back(), "0").at("today_pvp_times"), link == &a ? 1 : 21);
    }
    EXPECT_FALSE(Store().Find(424242)) << "a stranger's row makes no player";
}

}  // namespace
}  // namespace game
