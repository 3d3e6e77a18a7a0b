/*
 * Checks how a device and a server agree on config tables by checksum. The device sends a map of
 * table name to MD5, the server answers with the texts that differ, and the device stores each
 * accepted text with its new MD5 and reloads. The first fixture runs both ends and compares their
 * separate worlds; the second feeds replies straight to the module. Stored state lives under the
 * keys TABLE_ and TABLE_MD5_ plus the table name, so the tests read those keys to tell a stored
 * table from a mere checksum.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "account/modules/NetTableSyncModule.h"
#include "wire/net/Msg.h"
#include "data/tables/TableReader.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/account/ProbeModule.h"
#include "tests/account/ServerAndDeviceFixture.h"

namespace game {
namespace {

std::vector<std::string> TableList() {
    std::vector<std::string> names;
    for (const auto& n : JsonValue::parse(*TableReader::LoadTxtFile("TableList")))
        names.push_back(n.get<std::string>());
    return names;
}

// The shipped Config with one value changed, as a newer server copy.
std::string NewerConfig(int giftBoxDailyLimit) {
    // Only the field in row "0" changes, but the whole document is written out again. Checksums
    // must therefore be taken from the returned string itself, as MD5 depends on each byte and not
    // on the parsed content.
    JsonValue doc = JsonValue::parse(*TableReader::LoadTxtFile("Config"));
    doc["0"]["gift_box_daily_limit"] = giftBoxDailyLimit;
    return doc.dump();
}

int ShippedGiftBoxLimit() {
    return JsonValue::parse(*TableReader::LoadTxtFile("Config")).at("0").at("gift_box_daily_limit").get<int>();
}

// What the device holds and what the table sync sent, both against the
// local account server.
class TableSyncAgainstServerTest : public test::ServerAndDeviceTest {
protected:
    // The checksum maps the device sent, oldest first.
    std::vector<std::map<std::string, std::string>> SentChecksums() const {
        // Each message carries the map as JSON text under the key "0", so it is parsed a second
        // time to reach the names and checksums.
        std::vector<std::map<std::string, std::string>> out;
        for (const JsonValue& args : ReceivedArgs(Msg::TABLE_SYNC))
            out.push_back(JsonValue::parse(args.at("0").get<std::string>()).get<std::map<std::string, std::string>>());
        return out;
    }
    NetTableSyncModule* Module() {
        return OnDevice([&] { return net.root->GetComponentInChildren<NetTableSyncModule>(); });
    }
    // Device and server each read tables through their own world, so the two limits can differ
    // within one process.
    int DeviceGiftBoxLimit() { return Tables::In(*device).DefaultConfig().gift_box_daily_limit; }
    int ServerGiftBoxLimit() { return Tables::In(serverWorld).DefaultConfig().gift_box_daily_limit; }
};

TEST_F(TableSyncAgainstServerTest, AFirstRunStoresTheShippedChecksumsAndGetsNothingWhenTheServerAgrees) {
    StartServer();
    StartDevice(phoneA);
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn() && !SentChecksums().empty(); }));
    // The extra frames give a second request time to show up before the count of one is checked.
    Pump(5);
    const auto sent = SentChecksums();
    ASSERT_EQ(sent.size(), 1u);
    const auto names = TableList();
    EXPECT_EQ(sent[0].size(), names.size());
    OnDevice([&] {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const std::string md5 = STool::GetMD5(*TableReader::LoadTxtFile(name));
            EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_" + name), md5);
            EXPECT_EQ(sent[0].at(name), md5);
            // An agreed table leaves a checksum but no text on the device, which goes on reading
            // the shipped file.
            EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_" + name));
        }
        return 0;
    });
}

TEST_F(TableSyncAgainstServerTest, ANewerServerTableIsStoredReloadedAndNotFetchedAgain) {
    // If the shipped limit were already 77, the later checks would pass without any sync.
    ASSERT_NE(ShippedGiftBoxLimit(), 77);
    const std::string newer = NewerConfig(77);
    serverDir.Write("tables/Config.json", newer);
    StartServer();
    EXPECT_EQ(ServerGiftBoxLimit(), 77) << "the server's own services use its copy";
    int refreshes = 0;
    engine::Subscription sub;
    // The subscription is made in the start hook, because a refresh raised before a later
    // Subscribe would be missed and the wait for one refresh would fail.
    StartDevice(phoneA, [&] { sub = TableReader::onConfigTableRefresh().Subscribe([&] { ++refreshes; }); });
    ASSERT_TRUE(PumpUntil([&] { return refreshes == 1; }));
    EXPECT_EQ(DeviceGiftBoxLimit(), 77);
    OnDevice([&] {
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_Config"), newer);
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_Config"), STool::GetMD5(newer));
        return 0;
    });
    EXPECT_EQ(Module()->dicMD5().at("Config"), STool::GetMD5(newer));

    // A reconnect in the same run offers what the device now holds.
    server->CloseLinks();
    // Login alone could still be true from the first link, so the wait also needs the second
    // checksum map, which is read at index 1 below.
    ASSERT_TRUE(PumpUntil([&] { return SentChecksums().size() == 2 && LoggedIn(); }));
    Pump(10);
    EXPECT_EQ(SentChecksums()[1].at("Config"), STool::GetMD5(newer));
    EXPECT_EQ(refreshes, 1) << "the server had nothing new to send";

    // After a restart the stored checksum is sent and the stored table read.
    StopDevice();
    engine::Application::SetPersistentDataPath("");
    engine::PlayerPrefs::Reload();
    StartDevice(phoneA);
    EXPECT_EQ(DeviceGiftBoxLimit(), 77) << "TABLE_Config is used at start";
    ASSERT_TRUE(PumpUntil([&] { return SentChecksums().size() == 3; }));
    Pump(10);
    EXPECT_EQ(SentChecksums()[2].at("Config"), STool::GetMD5(newer));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TableSyncAgainstServerTest, ATableTheLoaderRefusesIsNeitherStoredNorUsed) {
    // This is valid JSON, but row "0" is a number where a row object belongs, so the refusal comes
    // from loading the table and not from parsing the text.
    serverDir.Write("tables/Config.json", R"({"0": 5})");
    StartServer();
    const int shippedLimit = ShippedGiftBoxLimit();
    EXPECT_EQ(ServerGiftBoxLimit(), shippedLimit) << "the server's services keep the shipped rows too";
    StartDevice(phoneA);
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn() && !SentChecksums().empty(); }));
    Pump(10);
    EXPECT_EQ(DeviceGiftBoxLimit(), shippedLimit);
    OnDevice([&] {
        EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_Config"));
        // The checksum stays that of the shipped text, matching the rows in use; storing the
        // refused copy's MD5 would make the device claim a table it does not hold.
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_Config"), STool::GetMD5(*TableReader::LoadTxtFile("Config")));
        return 0;
    });
}

TEST_F(TableSyncAgainstServerTest, TheServerAnswersOnlyForNamedTablesAndRefusesMalformedMaps) {
    StartServer();
    test::ProbeModule* probe = nullptr;
    StartDevice(phoneA, [&] {
        // The probe can send any JSON as a table request, while RequestSyncTables is given a map
        // of names to texts and so cannot produce the malformed shapes below.
        probe = engine::Entity::Create("Probe", &net.root->transform())->AddComponent<test::ProbeModule>();
    });
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    Pump(5);

    // A stale checksum for one table: that table alone comes back.
    OnDevice([&] {
        // "stale" is no MD5 of any text, so the server must see a difference and return its copy,
        // here equal to the shipped file.
        Module()->RequestSyncTables({{"TankUpgradeCost", "stale"}});
        return 0;
    });
    ASSERT_TRUE(PumpUntil([&] { return OnDevice([] { return LocalDBCtrl::HasKey("TABLE_TankUpgradeCost"); }); }));
    OnDevice([] {
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_TankUpgradeCost"), *TableReader::LoadTxtFile("TankUpgradeCost"));
        EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_Config")) << "a table the client did not name is not sent";
        return 0;
    });

    struct Case {
        const char* name;
        JsonValue map;
    };
    JsonValue crowded = JsonValue::object();
    // The 300 names are distinct and their values are texts, so the size is the one thing wrong
    // with this map.
    for (int i = 0; i < 300; ++i) crowded["T" + std::to_string(i)] = "x";
    const Case cases[] = {
        {"not an object", JsonValue::array({"Config"})},
        {"a checksum that is no text", JsonValue{{"Config", 5}}},
        {"more entries than any list", crowded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken anew for each case and must rise by one before the next is sent,
        // which ties each refusal to its own map.
        const int before = logs.Count("表同步请求已拒绝");
        OnDevice([&] {
            probe->Send(Msg::TABLE_SYNC, c.map);
            return 0;
        });
        ASSERT_TRUE(PumpUntil([&] { return logs.Count("表同步请求已拒绝") == before + 1; }));
    }
    Pump(10);
    OnDevice([] {
        EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_Config"));
        return 0;
    });
}

// Replies fed straight to the module, for what the local server never sends.
class TableSyncReplyTest : public test::ClientNetworkTest {
protected:
    // The resource root is set and the preferences reloaded before the module is added and
    // started, since its first checksums come from the shipped tables and the stored keys.
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::PlayerPrefs::Reload();
        module = modules->AddComponent<NetTableSyncModule>();
        Start();
    }
    void TearDown() override {
        ClientNetworkTest::TearDown();
        engine::PlayerPrefs::Reload();
    }
    // The tables are encoded twice, as text under "0" inside the outer object, the same shape that
    // SentChecksums unpacks.
    void Reply(const JsonValue& tables) { Receive(Msg::TABLE_SYNC, JsonValue{{"0", tables.dump()}}.dump()); }

    NetTableSyncModule* module = nullptr;
};

TEST_F(TableSyncReplyTest, OnlyTextsThatParseAreStoredAndOnlyListedNamesAreOffered) {
    struct Case {
        const char* name;
        std::string text;
        bool stored;
    };
    // The cases share one module and one store, so their order counts: Config with 55 is stored
    // first and must outlast the refusals after it. "[1,2]" parses but is no table object, and
    // "Extra" is stored although the module does not list it.
    const Case cases[] = {
        {"Config", NewerConfig(55), true},   {"TankUpgradeCost", "{not json", false},
        {"TankUpgradeCost", "[1,2]", false}, {"Extra", R"({"1": {"id": 1}})", true},
        {"Other", "{\"1\":", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        // Both values are read before the reply, because a refused text must leave the old
        // checksum in the store and in the offered map.
        const std::string md5Before = LocalDBCtrl::GetString(std::string("TABLE_MD5_") + c.name);
        const auto offeredBefore = module->dicMD5();
        Reply(JsonValue{{c.name, c.text}});
        EXPECT_EQ(LocalDBCtrl::HasKey(std::string("TABLE_") + c.name), c.stored);
        EXPECT_EQ(LocalDBCtrl::GetString(std::string("TABLE_MD5_") + c.name),
                  c.stored ? STool::GetMD5(c.text) : md5Before);
        // Being listed is judged by the map from before the reply. "Extra" thus gets its text and
        // MD5 stored, yet its name must not join those offered to the server.
        const bool listed = offeredBefore.contains(c.name);
        EXPECT_EQ(module->dicMD5().contains(c.name), listed);
        if (listed) {
            EXPECT_EQ(module->dicMD5().at(c.name), c.stored ? STool::GetMD5(c.text) : offeredBefore.at(c.name));
        }
    }
    EXPECT_EQ(TableReader::DefaultConfig().gift_box_daily_limit, 55);
}

TEST_F(TableSyncReplyTest, AReplyThatIsNoMapOfTextsChangesNothing) {
    const auto before = module->dicMD5();
    // Three shapes are tried: an array, a map whose value is a number, and an empty map. The first
    // two must be refused whole, and the last has nothing to store.
    Reply(JsonValue::array({1, 2}));
    Reply(JsonValue{{"Config", 5}});
    Reply(JsonValue::object());
    EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_Config"));
    EXPECT_EQ(module->dicMD5(), before);
}

}  // namespace
}  // namespace game
