/*
 * Logs whole client devices in on the local server and compares what each side keeps: the device's
 * prefs, the server's database and the messages between them. The server starts with each test,
 * while StartDevice and StopDevice change the device; passing the same phone directory again acts
 * as a restart of that phone. Device state is read inside OnDevice, and answers are awaited with
 * PumpUntil. The logins counter starts anew with each StartDevice, whereas ReceivedDocs still
 * holds the messages of earlier devices.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "wire/connection/TNetworkManager.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalPlayerStore.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFileText;

// The server started with each test; the devices log in on their own.
class LoginAgainstServerTest : public test::ServerAndDeviceTest {
protected:
    void SetUp() override {
        ServerAndDeviceTest::SetUp();
        StartServer();
    }
    // Every byte the server keeps of its players, its database's log included.
    std::string ServerBytes() const {
        const fs::path database = serverDir.path() / LocalPlayerStore::DATABASE_FILE;
        // SQLite keeps recent commits in the -wal file until it copies them into the main one, so
        // a search of the main file alone could miss a password just written.
        return ReadFileText(database) + ReadFileText(database.string() + "-wal");
    }
};

TEST_F(LoginAgainstServerTest, AFreshVisitorRegistersThenLogsInWithWhatItStored) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    EXPECT_EQ(logins, 1);
    ASSERT_EQ(ReceivedDocs(Msg::REGISTER).size(), 1u);
    // Registering also logs the visitor in, so a first start sends no LOGIN at all.
    EXPECT_TRUE(ReceivedDocs(Msg::LOGIN).empty());
    const JsonValue registration = ReceivedDocs(Msg::REGISTER)[0];
    // The order of keys counts here. Sorted by name, market_channel would come before version, so
    // this relies on JsonValue keeping the order of insertion.
    EXPECT_EQ(registration.begin().key(), "version");
    EXPECT_EQ(registration.at("market_channel"), "XiaoMi");
    // Id and password are the server's to give, so a first registration cannot carry them.
    EXPECT_FALSE(registration.contains("id"));
    EXPECT_FALSE(registration.contains("ppw"));

    const int32_t id = PlayerId();
    ASSERT_GT(id, 0);
    // Read while the device still runs; the same text is then searched for in the server's files,
    // the prefs file and the log.
    const std::string ppw = OnDevice([] { return LocalDBCtrl::GetString(LocalDBCtrl::strPPW); });
    EXPECT_EQ(OnDevice([] { return LocalDBCtrl::GetInt("id"); }), id);
    EXPECT_FALSE(ppw.empty());
    EXPECT_EQ(OnDevice([&] { return NetPlayerLoginModule::TargetNewVersion(*device); }), 10000);

    ASSERT_TRUE(fs::exists(serverDir.path() / LocalPlayerStore::DATABASE_FILE));
    EXPECT_EQ(ServerBytes().find(ppw), std::string::npos) << "the server keeps a hash only";
    StopDevice();
    EXPECT_EQ(ReadFileText(phoneA.path() / "prefs.json").find(ppw), std::string::npos)
        << "the device keeps it protected";

    // The app starts again on the same device.
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    ASSERT_EQ(ReceivedDocs(Msg::LOGIN).size(), 1u);
    const JsonValue relogin = ReceivedDocs(Msg::LOGIN)[0];
    EXPECT_EQ(relogin.at("id"), id);
    EXPECT_EQ(relogin.at("local_random"), registration.at("local_random")) << "stable across runs";
    EXPECT_EQ(PlayerId(), id);
    // Still the one from the first start: the restart used LOGIN with the stored id instead of
    // making a second visitor.
    EXPECT_EQ(ReceivedDocs(Msg::REGISTER).size(), 1u);
    for (const auto& line : logs.lines) EXPECT_EQ(line.text.find(ppw), std::string::npos) << line.text;
}

TEST_F(LoginAgainstServerTest, TheServerForgetsWhoALinkWasWhenItCloses) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    ASSERT_FALSE(server->received.empty());
    // Copied, so that it can still be looked up after the link has closed. With one device, the
    // newest message bears its address.
    const std::string address = server->received.back().address;
    const LocalLoginService* login = server->entity().GetComponent<LocalLoginService>();
    EXPECT_EQ(login->LinkedPlayer(address), PlayerId());
    StopDevice();
    // The server notices the closed link only as its frames run, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return !login->LinkedPlayer(address).has_value(); }));
}

TEST_F(LoginAgainstServerTest, AWrongStoredPasswordIsRefusedAndChangesNothing) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    const int32_t id = PlayerId();
    // Spoils the stored password on the running device; the next start reads it from the same
    // directory.
    OnDevice([] { LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "not-the-password"); });
    StartDevice(phoneA.path());
    // The first start registered, so this restart's LOGIN is the only one received.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedDocs(Msg::LOGIN).size() == 1; }));
    // The log text says that the login failed.
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("登入失败："); }));
    EXPECT_FALSE(LoggedIn());
    EXPECT_EQ(logins, 0);
    // A refusal must not make the device drop its account or register a new visitor: id and
    // password stay as they were.
    EXPECT_EQ(OnDevice([] { return LocalDBCtrl::GetInt("id"); }), id);
    EXPECT_EQ(OnDevice([] { return LocalDBCtrl::GetString(LocalDBCtrl::strPPW); }), "not-the-password");
}

TEST_F(LoginAgainstServerTest, AnAccountMadeOnOneDeviceLogsInOnAnother) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    const int32_t id = PlayerId();
    // Binds a name to the visitor already logged in. The login from the second device below
    // returns this same id.
    OnDevice([&] { login->AccountRegister("tanker_1", "secret_1"); });
    ASSERT_TRUE(
        PumpUntil([&] { return OnDevice([] { return PlayerData::GetValueByKey("account_id"); }) == "tanker_1"; }));
    EXPECT_TRUE(logs.Contains("账户注册成功"));

    StartDevice(phoneB.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    EXPECT_NE(PlayerId(), id) << "the new device starts as a visitor of its own";
    OnDevice([&] { login->AccountRegister("tanker_1", "other_1"); });
    // The log says the user name is already registered. The next one says that the name or
    // password is wrong.
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("用户名已被注册"); }));
    OnDevice([&] { login->AccountLogin("tanker_1", "wrong_1"); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("账户名或密码不对"); }));
    // Still 1, from the visitor's own login: neither refusal counted as one.
    EXPECT_EQ(logins, 1);
    OnDevice([&] { login->AccountLogin("tanker_1", "secret_1"); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 2; }));
    EXPECT_EQ(PlayerId(), id);
    // The account's id has replaced that of the second device's own visitor in its local store.
    EXPECT_EQ(OnDevice([] { return LocalDBCtrl::GetInt("id"); }), id);

    // The first device keeps its own password.
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    EXPECT_EQ(PlayerId(), id);
    EXPECT_EQ(ServerBytes().find("secret_1"), std::string::npos);
}

TEST_F(LoginAgainstServerTest, ASocialAccountFindsItsPlayerFromAnyDevice) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    const int32_t visitor = PlayerId();
    // The first argument tells the platform: 10 goes with TapTap here and 11 with WXCodeLogin
    // below.
    const std::string tap = test::Mint(10, "tap-open-1");
    OnDevice([&] { login->SocialLogin(SocialType::TapTap, "tap-open-1", tap); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 2; }));
    EXPECT_EQ(PlayerId(), visitor) << "the device's visitor takes the social account";

    StartDevice(phoneB.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    OnDevice([&] { login->SocialLogin(SocialType::TapTap, "tap-open-1", tap); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 2; }));
    EXPECT_EQ(PlayerId(), visitor);
    // The same open id under the other platform. The server must look up platform and id together,
    // or this would find the first player.
    OnDevice([&] { login->WXCodeLogin(test::Mint(11, "tap-open-1")); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 3; }));
    EXPECT_NE(PlayerId(), visitor) << "another platform's id is another account";
    for (const auto& line : logs.lines) EXPECT_EQ(line.text.find("tap-open-1"), std::string::npos) << line.text;
}

// Asking for the daily reset again on the same day must not reopen the day's
// limits: the server decides the day from its clock and the player's record.
TEST_F(LoginAgainstServerTest, TheDailyResetHappensOncePerServerDay) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    const std::string now = STool::ToMysqlTimeStr(STool::UtcNow());
    struct Case {
        const char* name;
        JsonValue lastRefresh;
        int boxesAfter;
    };
    // Each row starts from 20 opened boxes. A time 24 hours back falls on an earlier day at any
    // hour, and null or a number counts as no reset yet.
    const Case cases[] = {
        {"already today", now, 20},
        {"yesterday", STool::ToMysqlTimeStr(STool::UtcNow() - std::chrono::hours(24)), 0},
        {"never", JsonValue(), 0},
        {"not a date", 12345, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditServerPlayer([&](LocalPlayerStore::Player& p) {
            p.record["open_box_total_times"] = 20;
            p.record["daily_refresh_date"] = c.lastRefresh;
        });
        // Asked twice, so the second request always falls on a day that already had its reset or
        // needed none.
        for (int i = 0; i < 2; ++i) {
            const size_t before = server->received.size();
            OnDevice([&] { login->RequestDailyRefresh(); });
            ASSERT_TRUE(PumpUntil([&] { return server->received.size() > before; }));
            // The wait above shows only that the request arrived; these frames leave the server
            // time to act on it.
            Pump(5);
        }
        LocalPlayerStore* store = server->entity().GetComponent<LocalLoginService>()->Store();
        const auto player = store->Find(PlayerId());
        ASSERT_TRUE(player);
        // The fallback of -1 matches neither 20 nor 0, so a lost field fails the row.
        EXPECT_EQ(player->record.value("open_box_total_times", -1), c.boxesAfter);
    }
}

TEST_F(LoginAgainstServerTest, TheServerReadsItsPlayersBackAfterARestart) {
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    const int32_t id = PlayerId();
    StopDevice();
    {
        engine::WorldScope scope(serverWorld);
        // The old server goes at once, before a new one opens the same directory. The server
        // pointer is stale from here until it is assigned below.
        serverWorld.DestroyImmediate(&server->entity());
        engine::Application::SetPersistentDataPath(serverDir.path().string());
        server = &CreateLocalAccountServer(serverWorld, 0);
    }
    // Started after the new server, which takes port 0 again and so may listen on another port
    // than before.
    StartDevice(phoneA.path());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    EXPECT_EQ(PlayerId(), id);
}

}  // namespace
}  // namespace game
