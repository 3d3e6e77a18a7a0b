/*
 * Starts the server as a child process on a data folder whose Config differs from the shipped one,
 * then ticks a client world against it until the changed table and the task groups have arrived.
 * The server and the client each get a temporary folder, so the table can reach the client over
 * the link alone. The key, the data path and the preferences are set through static calls, so they
 * are in place before the client is built and are put back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "wire/connection/TNetworkManager.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/TaskController.h"
#include "wire/net/TEncryption.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#ifndef GAME_ACCOUNTD_PATH
#error "apps/accountd passes the path of the server these tests start"
#endif

namespace game {
namespace {

// accountd started as the operator starts it, with a newer Config in its
// data folder; a device built as the app builds it logs in to it.
TEST(AccountdProcess, ServesItsOwnTablesAndTheTasksFromThem) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    testsupport::TempDir serverDir, phone;
    JsonValue config = JsonValue::parse(*TableReader::LoadTxtFile("Config"));
    // One changed value gives the table a different text and so a different MD5; 66 is also the
    // number looked for at the end of the chain, in DefaultConfig.
    config["0"]["gift_box_daily_limit"] = 66;
    const std::string newer = config.dump();
    serverDir.Write("tables/Config.json", newer);
    testsupport::ChildProcess d(serverDir.path(), "accountd",
                                {GAME_ACCOUNTD_PATH, "--port", "0", "--quiet", "--data-dir", serverDir.path().string()},
                                {"GAME_ACCOUNT_KEY"}, {"GAME_ACCOUNT_KEY=" + std::string(test::kTestKeyHex)});
    // Port 0 lets the system pick a free port, so the real one is read from the rest of the
    // printed line.
    const std::string port = d.WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(20));
    ASSERT_FALSE(port.empty()) << d.Errors();

    TEncryption::SetKey(test::kTestKey);
    engine::Application::SetPersistentDataPath(phone.path().string());
    // Reloading after the path change drops preferences that an earlier test left in memory.
    engine::PlayerPrefs::Reload();
    {
        engine::World world;
        engine::WorldScope scope(world);
        ClientNetworkAssembly net = ClientNetworkAssembly::Build(world, "127.0.0.1", std::stoi(port));
        net.Activate();
        // Gives up after 4000 ticks, about 67 seconds of world time; the 1 ms sleep gives the
        // server process real time to answer between ticks.
        auto pumpUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 4000 && !done(); ++i) {
                world.Tick(1.0 / 60.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return done();
        };
        ASSERT_TRUE(pumpUntil([] { return LocalDBCtrl::HasKey("TABLE_Config"); }));
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_Config"), newer);
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_Config"), STool::GetMD5(newer));
        EXPECT_EQ(TableReader::DefaultConfig().gift_box_daily_limit, 66);
        EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_Task")) << "the tables that agree are not sent";

        ASSERT_TRUE(
            pumpUntil([&] { return TNetworkManager::Logined() && TaskController::dicTaskGroup(world).size() == 20; }));
        // Each group is deleted while the map still leads to it, and inside the block, while the
        // world is alive.
        for (auto& [id, group] : TaskController::dicTaskGroup(world)) group.Delete();
        TaskController::dicTaskGroup(world).clear();
    }
    TEncryption::ClearKey();
    engine::Application::SetPersistentDataPath("");
    engine::PlayerPrefs::Reload();
}

}  // namespace
}  // namespace game
