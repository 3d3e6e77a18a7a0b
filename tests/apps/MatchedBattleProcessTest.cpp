// accountd and the battle host it starts, both as the real programs: a
// player asks for a match, accountd starts `tankgame --host` and answers
// with the port the host listens on; what accountd vouches for reaches the
// host on its standard input only, never on its command line or in a log,
// and the host, once its battle is over, is reaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account/local/LocalPlayerStore.h"
#include "tests/account/AccountdChild.h"
#include "wire/net/Msg.h"
#include "wire/net/TEncryption.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif

namespace game {
namespace {

namespace fs = std::filesystem;

// The children of a process, from every one of its threads.
std::vector<int> ChildrenOf(int pid) {
    std::vector<int> out;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
        std::istringstream in(testsupport::ReadFileText(task.path() / "children"));
        for (int child; in >> child;) out.push_back(child);
    }
    return out;
}

std::vector<std::string> CommandLineOf(int pid) {
    const std::string raw = testsupport::ReadFileText(fs::path("/proc") / std::to_string(pid) / "cmdline");
    std::vector<std::string> args;
    std::string arg;
    for (const char c : raw) {
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(c);
        }
    }
    return args;
}

TEST(MatchedBattleProcess, AccountdStartsTheHostAndHandsItThePlayersOnItsInputOnly) {
    testsupport::TempDir data;
    int32_t id = 0;
    std::string ppw, hash;
    {
        LocalPlayerStore store(data.path());
        auto player = store.Create(JsonValue::object(), &ppw);
        ASSERT_TRUE(player);
        id = player->id();
        player->groups["tank"]["1"] = {{"tank_id", 1}, {"tank_level", 2}};
        player->groups["shell"]["1100"] = {{"shell_id", 1100}, {"shell_level", 1}};
        ASSERT_TRUE(store.Save(*player));
        hash = player->secrets.at("ppw").at(0).at("hash").get<std::string>();
    }
    test::AccountdChild server(
        {{"--data-dir", data.path().string(), "--match-players", "1", "--battle-program", GAME_TANKGAME_PATH,
          "--battle-seconds", "2", "--battle-wait-seconds", "1", "--battle-start-seconds", "120"}});
    ASSERT_GT(server.port(), 0) << server.Errors();
    TEncryption::SetKey(test::kTestKey);
    test::RawLink link(server.port());
    link.SendDoc(Msg::LOGIN, JsonValue{{"id", id}, {"ppw", ppw}});
    const auto login = link.Await(Msg::LOGIN);
    ASSERT_TRUE(login);
    ASSERT_EQ(login->value("state", ""), "success") << login->dump();

    link.SendDoc(Msg::MATCH_TEAM_REQUEST_MATCH, JsonValue{{"tank", 1}, {"shell", 1100}, {"wantRoomLevel", 0}});
    std::optional<JsonValue> reply;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!reply && std::chrono::steady_clock::now() < until && !link.client().closed()) {
        link.client().Poll();
        for (const test::WireMsg& m : test::DecodeFrames(link.client().received))
            if (m.id == Msg::MATCH_TEAM_REQUEST_MATCH) reply = JsonValue::parse(m.text);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(reply) << server.Errors();
    EXPECT_EQ(reply->at("0"), 0) << "Success";
    EXPECT_EQ(reply->at("1"), "127.0.0.1");
    EXPECT_GT(reply->at("2").get<int>(), 0);

    std::vector<int> hosts;
    for (const int child : ChildrenOf(server.pid())) {
        const std::vector<std::string> args = CommandLineOf(child);
        if (std::find(args.begin(), args.end(), "--vouched-stdin") == args.end()) continue;
        hosts.push_back(child);
        for (const std::string& arg : args) {
            EXPECT_NE(arg, std::to_string(id)) << "no account on the command line";
            EXPECT_EQ(arg.find(ppw), std::string::npos);
            EXPECT_EQ(arg.find(hash), std::string::npos);
        }
    }
    ASSERT_EQ(hosts.size(), 1u) << "one host for the match";

    // The host plays its short battle with AI tanks in the empty seats, ends
    // and is reaped: no process is left, not even a zombie.
    const fs::path proc = fs::path("/proc") / std::to_string(hosts.front());
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (fs::exists(proc) && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(proc)) << server.Errors();
    EXPECT_TRUE(server.running());
    const std::string log = server.Errors();
    EXPECT_EQ(log.find(ppw), std::string::npos) << "the password is in no log";
    EXPECT_EQ(log.find(hash), std::string::npos);
    TEncryption::ClearKey();
}

}  // namespace
}  // namespace game
