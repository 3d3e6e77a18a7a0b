// The garage against a real accountd whose own tables price the second coin
// tank at the player's 1000 starting coins: one device agrees and logs in,
// then its garage run swipes the tank row to a tank it cannot afford (refused,
// nothing charged), buys the next one, raises a property and pauses; the
// server's pushes print the coins and diamonds left, and a third run opens
// the garage on the bought tank.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

constexpr const char* kKey = "GAME_ACCOUNT_KEY=8899aabbccddeeff0011223344556677";

// Whether every line appears, whole and in this order, in the output.
::testing::AssertionResult PrintsInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::istringstream in(out);
    std::string line;
    size_t next = 0;
    while (next < lines.size() && std::getline(in, line))
        if (line == lines[next]) ++next;
    if (next == lines.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing '" << lines[next] << "' in\n" << out;
}

TEST(GarageScriptRun, ACoinTankIsRefusedThenBoughtLevelledAndKeptForTheNextRun) {
    testsupport::TempDir dir;
    // The server's own copy of the tank table: E2 costs exactly the new
    // player's coins.
    std::ifstream shipped(std::string(GAME_SOURCE_DIR) + "/assets/Resources/Tables/TankProperties.json");
    nlohmann::ordered_json table = nlohmann::ordered_json::parse(shipped);
    table["2"]["unlock_amount"] = 1000;
    std::filesystem::create_directories(dir.path() / "server" / "tables");
    std::ofstream(dir.path() / "server" / "tables" / "TankProperties.json") << table.dump();

    ChildProcess server(dir.path(), "accountd",
                        {GAME_ACCOUNTD_PATH, "--port", "0", "--quiet", "--data-dir", (dir.path() / "server").string()},
                        {"GAME_ACCOUNT_KEY"}, {kKey});
    const std::string port = server.WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(20));
    ASSERT_FALSE(port.empty()) << server.Errors();
    const std::string address = "127.0.0.1:" + port.substr(0, port.find_first_not_of("0123456789"));

    const auto run = [&](const char* script) {
        auto p = std::make_unique<ChildProcess>(
            dir.path(), script,
            std::vector<std::string>{GAME_TANKGAME_PATH, "--quiet", "--server", address, "--script",
                                     std::string(GAME_SOURCE_DIR) + "/scripts/lobby/" + script + ".lobby", "--data-dir",
                                     (dir.path() / "phone").string()},
            std::vector<std::string>{"GAME_ACCOUNT_KEY"}, std::vector<std::string>{kKey});
        EXPECT_EQ(p->WaitForExit(std::chrono::seconds(120)), 0) << p->Output() << p->Errors();
        return p->Output();
    };
    ASSERT_TRUE(PrintsInOrder(run("first-run"), {"scene 0Start", "scene Game_SA_E1_0"}));
    const std::string garage = run("garage");
    EXPECT_TRUE(PrintsInOrder(garage, {"scene 1Home", "tank E1", "tank E3", "alert Not enough coins", "tank E2",
                                       "alert 确定花费1000金币购买E2？", "coins 0", "diamonds 49"}));
    const size_t refused = garage.find("alert Not enough coins");
    const size_t bought = garage.find("coins 0");
    ASSERT_NE(refused, std::string::npos);
    EXPECT_EQ(garage.substr(0, bought).find("coins "), std::string::npos) << "nothing charged before the purchase";
    const std::string again = run("garage-again");
    EXPECT_TRUE(PrintsInOrder(again, {"scene 1Home", "tank E2"})) << again;
    EXPECT_EQ(again.find("tank E1"), std::string::npos) << again;
}

}  // namespace
