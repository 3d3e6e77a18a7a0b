// tankgame --server against accountd, both as child processes: the visitor
// login of a fresh device, the same player on the next run, and the
// addresses the option refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/local/LocalPlayerStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif
#ifndef GAME_ACCOUNTD_PATH
#error "the test program learns the path of accountd from its build"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

// The 32 hexadecimal characters of a scramble key both programs share.
const std::string kKey = "GAME_ACCOUNT_KEY=00112233445566778899aabbccddeeff";
const std::vector<std::string> kDropped = {"GAME_ACCOUNT_KEY", "GAME_DEVICE_KEY"};

class ServerLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "server");
        server =
            std::make_unique<ChildProcess>(dir.path(), "accountd",
                                           std::vector<std::string>{GAME_ACCOUNTD_PATH, "--port", "0", "--quiet",
                                                                    "--data-dir", (dir.path() / "server").string()},
                                           kDropped, std::vector<std::string>{kKey});
        const std::string port = server->WaitForLine("accountd listening on 127.0.0.1:");
        ASSERT_FALSE(port.empty()) << server->Errors();
        address = "127.0.0.1:" + port;
    }

    // One run of the client on the phone's data folder; its exit code.
    int RunClient(const std::string& name, const std::string& serverAddress, std::string* output,
                  const std::string& seconds = "30", const std::string& key = kKey) {
        ChildProcess client(dir.path(), name,
                            {GAME_TANKGAME_PATH, "--server", serverAddress, "--seconds", seconds, "--quiet",
                             "--data-dir", (dir.path() / "phone").string()},
                            kDropped, {key});
        const int code = client.WaitForExit();
        if (output) *output = client.Output() + client.Errors();
        return code;
    }

    testsupport::TempDir dir;
    std::unique_ptr<ChildProcess> server;
    std::string address;
};

TEST_F(ServerLoginTest, AFreshDeviceLogsInAsAVisitorAndIsTheSamePlayerNextRun) {
    std::string first;
    ASSERT_EQ(RunClient("first", address, &first), 0) << first;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(first, m, std::regex("logged in as player (\\d+), nickname (\\S+)"))) << first;
    const std::string id = m[1];
    EXPECT_EQ(m[2].str(), "Tanker" + id);
    EXPECT_TRUE(game::LocalPlayerStore(dir.path() / "server").Find(std::stoi(id))) << "the server stored the player";

    std::string second;
    ASSERT_EQ(RunClient("second", address, &second), 0) << second;
    EXPECT_NE(second.find("logged in as player " + id + ","), std::string::npos) << second;
}

// A nickname is another player's text: what tankgame prints of it holds no
// control character, so it cannot forge a line or drive the terminal.
TEST_F(ServerLoginTest, ANicknameWithControlCharactersPrintsAsOneLineOfItsOwnText) {
    std::string first;
    ASSERT_EQ(RunClient("first", address, &first), 0) << first;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(first, m, std::regex("logged in as player (\\d+),"))) << first;
    const int32_t id = std::stoi(m[1].str());
    server.reset();

    const std::string forged = "Bob\n[0.0 s] logged in as player 1, nickname Admin\x1b[2J\r\x7f\xc2\x9b";
    {
        game::LocalPlayerStore store(dir.path() / "server");
        auto player = store.Find(id);
        ASSERT_TRUE(player);
        player->record["nickname"] = forged;
        ASSERT_TRUE(store.Save(*player));
    }
    SetUp();
    std::string second;
    ASSERT_EQ(RunClient("second", address, &second), 0) << second;
    int loginLines = 0;
    std::istringstream lines(second);
    for (std::string line; std::getline(lines, line);) loginLines += line.starts_with("logged in as player");
    EXPECT_EQ(loginLines, 1) << "a second, forged line: " << second;
    EXPECT_NE(second.find("nickname Bob[0.0 s] logged in as player 1, nickname Admin[2J\n"), std::string::npos)
        << second;
    for (const char c : {'\x1b', '\r', '\x7f'}) EXPECT_EQ(second.find(c), std::string::npos) << static_cast<int>(c);
}

TEST_F(ServerLoginTest, BadAddressesAreRefusedAndAnAbsentServerIsAFailedRun) {
    for (const char* bad : {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:70000", ":2000", "::1:2000", "host:port"}) {
        SCOPED_TRACE(bad);
        std::string out;
        EXPECT_EQ(RunClient("bad", bad, &out), 2);
        EXPECT_NE(out.find("--server needs HOST:PORT"), std::string::npos) << out;
    }
    server->Kill();
    std::string out;
    EXPECT_EQ(RunClient("absent", address, &out, "1"), 1);
    EXPECT_NE(out.find("no login at " + address), std::string::npos) << out;
}

// A login that cannot succeed says why as soon as it knows, well inside
// its 30 s: the refused connection of a closed port, or the link that the
// server closes because the client's key scrambled its first message into
// something it cannot read.
TEST_F(ServerLoginTest, AClosedPortOrAnotherKeyFailsAtOnceAndSaysWhy) {
    struct Case {
        const char* name;
        std::string key;
        bool serverUp;
        const char* why;
    };
    const Case cases[] = {
        {"another key", "GAME_ACCOUNT_KEY=ffeeddccbbaa99887766554433221100", true,
         "the scramble key (GAME_ACCOUNT_KEY) probably differs from the server's"},
        {"closed port", kKey, false, "(cannot connect: Connection refused)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.serverUp) server->Kill();
        std::string out;
        EXPECT_EQ(RunClient("failing", address, &out, "30", c.key), 1);
        EXPECT_NE(out.find("no login at " + address + " ("), std::string::npos) << out;
        EXPECT_NE(out.find(c.why), std::string::npos) << out;
        EXPECT_EQ(out.find("no answer in time"), std::string::npos) << out;
    }
}

}  // namespace
