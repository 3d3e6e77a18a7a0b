/*
 * Drives the client's table sync without a network. The module gathers one MD5 per table at Init,
 * and a reply carries table texts that are stored with their checksums and loaded at once. The
 * tests watch three places that must agree: the preferences, the module's checksum map and the
 * loaded tables. A text the loader refuses must change none of them.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "DataTestSupport.h"
#include "TablesTestSupport.h"
#include "account/modules/NetTableSyncModule.h"
#include "wire/net/Msg.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The table sync on the client object, over a fresh device.
class TableSync : public testsupport::FreshTables {
protected:
    // The base SetUp comes first, since it points the resources and preferences at the fresh
    // device the module reads.
    void SetUp() override {
        FreshTables::SetUp();
        owner = engine::Entity::Create("ClientNetwork");
        despatcher = owner->AddComponent<ClientMsgDespatcher>();
        module = owner->AddComponent<NetTableSyncModule>();
        module->InitComponent();
    }
    // Hands the message straight to the despatcher, so its effects can be checked right after the
    // call.
    void Reply(const Json& tables) { testsupport::Deliver(*despatcher, Msg::TABLE_SYNC, tables); }

    engine::Entity* owner = nullptr;
    ClientMsgDespatcher* despatcher = nullptr;
    NetTableSyncModule* module = nullptr;
};

TEST_F(TableSync, FirstRunSendsTheShippedChecksumsAndStoresThem) {
    module->Init();
    const auto& md5s = module->dicMD5();
    ASSERT_EQ(md5s.size(), 13u);
    for (const auto& [name, md5] : md5s) {
        SCOPED_TRACE(name);
        EXPECT_EQ(md5, STool::GetMD5(TableReader::LoadTxtFile(name).value()));
        EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_" + name), md5);
        // Only the checksum is stored on a first run. The text stays unstored, so the loader goes
        // on using the shipped one.
        EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_" + name));
    }
}

TEST_F(TableSync, TableReceivedBeforeSendsItsStoredChecksum) {
    LocalDBCtrl::SetString("TABLE_Task", "{}");
    // Not the MD5 of "{}", so getting it back proves the checksum was read from the preferences
    // and not worked out from the text.
    LocalDBCtrl::SetString("TABLE_MD5_Task", "STORED");
    EXPECT_EQ(NetTableSyncModule::BuildMD5Map().at("Task"), "STORED");
}

TEST_F(TableSync, ReplyStoresEachTableAndReloadsItAtOnce) {
    module->Init();
    // A copy, because the reply changes the module's own map and the test needs the state before
    // it.
    const auto sent = module->dicMD5();
    int refreshes = 0;
    auto sub = TableReader::onStoreItemsTableRefresh().Subscribe([&] { ++refreshes; });
    const std::string store = R"({"5": {"id": 5, "item_id": "sale"}})";
    const std::string extra = R"({"1": {"id": 1}})";

    // Each table travels as a string holding JSON text, not as a nested object, so the checksum
    // can be taken over exactly the text that is stored.
    Reply(Json{{"StoreItems", store}, {"ServerOnlyTable", extra}});

    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(TableReader::StoreItemsRow(5)->item_id, "sale");
    EXPECT_EQ(LocalDBCtrl::GetString("TABLE_StoreItems"), store);
    EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_StoreItems"), STool::GetMD5(store));
    // A table the loader does not know is kept for the next start, never sent.
    EXPECT_EQ(LocalDBCtrl::GetString("TABLE_ServerOnlyTable"), extra);
    // The map follows what was stored, so a reconnect does not fetch the
    // same table again; a table the loader does not know never enters it.
    auto expected = sent;
    // Only this entry may differ from the map before the reply.
    expected["StoreItems"] = STool::GetMD5(store);
    EXPECT_EQ(module->dicMD5(), expected);
}

TEST_F(TableSync, TableTheLoaderRefusesIsNotKept) {
    module->Init();
    const std::string shippedMd5 = LocalDBCtrl::GetString("TABLE_MD5_Config");
    const int limit = TableReader::DefaultConfig().gift_box_daily_limit;
    testsupport::LogCapture log;

    // Two ways to be refused: Config is text that does not parse, and GameConfig is a number where
    // text belongs. Each is logged, which makes the two error lines expected below.
    Reply(Json{{"Config", "{\"0\": oops"}, {"GameConfig", 42}});

    EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_Config"));
    // The old checksum has to stay with the old table; storing the new one would claim a text the
    // client does not hold.
    EXPECT_EQ(LocalDBCtrl::GetString("TABLE_MD5_Config"), shippedMd5);
    EXPECT_EQ(TableReader::DefaultConfig().gift_box_daily_limit, limit);
    EXPECT_FALSE(LocalDBCtrl::HasKey("TABLE_GameConfig"));
    EXPECT_EQ(testsupport::ErrorLines(log), 2);
}

}  // namespace
}  // namespace game
