/*
 * Plays a whole device login and free supply claim against a spawned server process, then checks
 * the alert and the coin balance. The client side runs in this process: a world holds the network
 * modules and is ticked by hand until each expected state appears. The expected amount comes from
 * this process's own default Config table, so the test passes only if the server pays the same
 * count. Scramble key, data path and preferences are process-wide and are put back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "wire/connection/TNetworkManager.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/World.h"
#include "framework/ui/Localization.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#ifndef GAME_ACCOUNTD_PATH
#error "apps/accountd passes the path of the server these tests start"
#endif

namespace game {
namespace {

// accountd as a child process prices from its own tables: a device logs in
// and claims the free supply, whose coins the Config table sets.
TEST(AccountdEconomy, TheServerProcessPaysFromItsShippedTables) {
    // Server and device get separate folders. They are declared before the child process and so
    // are destroyed after it.
    testsupport::TempDir serverDir, phone;
    testsupport::ChildProcess accountd(serverDir.path(), "accountd",
                                       {GAME_ACCOUNTD_PATH, "--port", "0", "--data-dir", serverDir.path().string()},
                                       {"GAME_ACCOUNT_KEY"}, {"GAME_ACCOUNT_KEY=" + std::string(test::kTestKeyHex)});
    // Port 0 lets the system choose a free port, so the real one is read from the printed line; an
    // empty string means the line did not appear.
    const std::string port = accountd.WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(20));
    ASSERT_FALSE(port.empty()) << accountd.Errors();

    TEncryption::SetKey(test::kTestKey);
    test::LogCapture logs;
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Application::SetPersistentDataPath(phone.path().string());
    // Reloaded after the path change, so that preferences come from the new, empty device folder.
    engine::PlayerPrefs::Reload();
    {
        // This inner scope tears down the world and its connection before the server is killed and
        // the key is cleared.
        engine::World device;
        engine::WorldScope scope(device);
        ClientNetworkAssembly net = ClientNetworkAssembly::Build(device, "127.0.0.1", std::stoi(port));
        net.Activate();
        test::AlertProbe alert;
        Localization::SetLanguage("English");
        auto pumpUntil = [&](const std::function<bool()>& done) {
            // At most 4000 rounds: about 66 simulated seconds, and at least four real ones through
            // the sleeps, which give the server time to answer.
            for (int i = 0; i < 4000 && !done(); ++i) {
                device.Tick(1.0 / 60.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return done();
        };
        ASSERT_TRUE(pumpUntil([] { return TNetworkManager::Logined(); }));
        // Read only after the login, so the coins the account starts with count as the base for
        // the sum below.
        const int coins = PlayerData::Singleton().GetInt("coin");
        NetFreeSupplyModule::Instance(device)->RequestFreeSupply(false);
        ASSERT_TRUE(pumpUntil([&] { return alert.Shown(); }));
        const int supply = TableReader::DefaultConfig().free_supply_coin_count;
        ASSERT_GT(supply, 0);
        EXPECT_EQ(alert.Text(), "Congratulations! You got " + std::to_string(supply) + "Coins");
        // Waited for separately, since the balance need not have changed yet when the alert shows.
        ASSERT_TRUE(pumpUntil([&] { return PlayerData::Singleton().GetInt("coin") == coins + supply; }));
    }
    accountd.Kill();
    EXPECT_EQ(accountd.Errors().find("Config"), std::string::npos) << accountd.Errors();
    TEncryption::ClearKey();
    engine::Application::SetPersistentDataPath("");
    engine::PlayerPrefs::Reload();
}

}  // namespace
}  // namespace game
