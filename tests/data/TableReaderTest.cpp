/*
 * Pins down how TableReader picks, parses and replaces its tables. A load takes the text stored
 * under "TABLE_" plus the name, if it parses, and the shipped text otherwise; ReloadTable takes
 * its text directly from the caller. A reload swaps the whole table and raises that table's event,
 * or returns false and leaves rows and listeners alone. Rows are looked up again after a reload,
 * except where a shared row is kept on purpose.
 */
#include <gtest/gtest.h>

#include <string>

#include "TablesTestSupport.h"
#include "data/tables/TableReader.h"
#include "framework/core/LocalDBCtrl.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Tables = testsupport::FreshTables;

// Counts lines holding both the error mark and the table name, adding each match as 0 or 1. The
// name is matched as a substring, so "Config" also counts a line about "GameConfig".
int ErrorLinesNaming(const testsupport::LogCapture& log, const std::string& table) {
    int n = 0;
    for (const auto& l : log.lines)
        n += l.text.find("【Error】") != std::string::npos && l.text.find(table) != std::string::npos;
    return n;
}

TEST_F(Tables, StoredTextBeatsTheShippedOne) {
    ASSERT_FALSE(TableReader::TaskTable().empty());
    // "{}" parses as a table without rows, so it is used as it stands and the shipped rows do not
    // come back.
    LocalDBCtrl::SetString("TABLE_Task", "{}");
    TableReader::InitAllTable();
    EXPECT_TRUE(TableReader::TaskTable().empty());
    EXPECT_FALSE(TableReader::TaskConfigTable().empty());  // only the stored table changes
}

TEST_F(Tables, StoredTextThatDoesNotParseFallsBackToTheShippedOne) {
    // Read before the broken text is stored, so this is the shipped value to compare with.
    const int shippedLimit = TableReader::DefaultConfig().gift_box_daily_limit;
    LocalDBCtrl::SetString("TABLE_Config", "{\"0\": {\"id\": 0,");
    testsupport::LogCapture log;
    TableReader::InitAllTable();
    EXPECT_EQ(TableReader::DefaultConfig().gift_box_daily_limit, shippedLimit);
    // The fallback is not silent: the broken text costs one error line even though the table ends
    // up usable.
    EXPECT_EQ(ErrorLinesNaming(log, "Config"), 1);
}

TEST_F(Tables, ReloadReplacesTheTableAndRaisesItsEventOnce) {
    int storeRefreshes = 0;
    int configRefreshes = 0;
    auto storeSub = TableReader::onStoreItemsTableRefresh().Subscribe([&] { ++storeRefreshes; });
    auto configSub = TableReader::onConfigTableRefresh().Subscribe([&] { ++configRefreshes; });

    EXPECT_TRUE(TableReader::ReloadTable("StoreItems", R"({"7": {"id": 7, "item_id": "sale", "cost_count": 99}})"));

    EXPECT_EQ(storeRefreshes, 1);
    EXPECT_EQ(configRefreshes, 0);
    // The new text replaces the rows instead of merging with them, so only row 7 is left of the
    // shipped store.
    ASSERT_EQ(TableReader::StoreItemsTable().size(), 1u);
    EXPECT_EQ(TableReader::StoreItemsRow(7)->item_id, "sale");
    EXPECT_EQ(TableReader::StoreItemsRow(7)->cost_count, 99);
}

TEST_F(Tables, ReloadUnderANameThatIsNoTableChangesNothing) {
    int refreshes = 0;
    auto sub = TableReader::onTankPropertiesTableRefresh().Subscribe([&] { ++refreshes; });
    const size_t tanks = TableReader::TankPropertiesTable().size();

    // The text would parse, so the refusal can only come from the name.
    EXPECT_FALSE(TableReader::ReloadTable("Tanks", R"({"1": {"id": 1}})"));

    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(TableReader::TankPropertiesTable().size(), tanks);
}

TEST_F(Tables, ColumnsReadTheirTypesAndMissingKeysKeepTheirDefaults) {
    // Row 3 fills columns of several types and adds one the table does not have, which is skipped
    // even though it holds an object. Row -1 leaves most columns out and shows that a negative id
    // is a valid key.
    ASSERT_TRUE(TableReader::ReloadTable("GiftBoxRate", R"({
        "3": {"id": 3, "rate": 2.5, "count": 4, "is_default": true, "content_name": "coin",
              "extra_params": ["E1", "T2"], "unknown_column": {"skipped": true}},
        "-1": {"id": -1, "extra_params": []}
    })"));

    const GiftBoxRateTableData* full = TableReader::GiftBoxRateRow(3);
    ASSERT_NE(full, nullptr);
    EXPECT_FLOAT_EQ(full->rate, 2.5f);
    EXPECT_EQ(full->count, 4);
    EXPECT_TRUE(full->is_default);
    EXPECT_EQ(full->content_name, "coin");
    EXPECT_EQ(full->extra_params, (std::vector<std::string>{"E1", "T2"}));

    const GiftBoxRateTableData* sparse = TableReader::GiftBoxRateRow(-1);
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->gift_box_type, 0);
    EXPECT_EQ(sparse->rate, 0.0f);
    EXPECT_FALSE(sparse->is_default);
    EXPECT_TRUE(sparse->content_name.empty());
    EXPECT_TRUE(sparse->extra_params.empty());
    // An id without a row gives null, not a row of defaults, so callers have to check.
    EXPECT_EQ(TableReader::GiftBoxRateRow(4), nullptr);
}

TEST_F(Tables, ReloadThatDoesNotParseKeepsTheRowsAndNamesTheTable) {
    struct Case {
        const char* what;
        const char* text;
    };
    // The cases go from the outside in: the text, the table, the row, then single columns. Numbers
    // are not bent to fit: 2.5 is not cut to 2, and 3000000000 is refused because an int ends at
    // 2147483647.
    const Case cases[] = {
        {"not JSON", "{\"1\": "},
        {"not an object", "[1, 2]"},
        {"row id not a number", R"({"first": {"id": 1}})"},
        {"row not an object", R"({"1": 5})"},
        {"text in a float column", R"({"1": {"rate": "high"}})"},
        {"fraction in an int column", R"({"1": {"count": 2.5}})"},
        {"int column out of range", R"({"1": {"count": 3000000000}})"},
        {"text where an array belongs", R"({"1": {"extra_params": "E1"}})"},
        {"boolean in a text array", R"({"1": {"extra_params": [true]}})"},
    };
    int refreshes = 0;
    auto sub = TableReader::onGiftBoxRateTableRefresh().Subscribe([&] { ++refreshes; });
    const size_t rows = TableReader::GiftBoxRateTable().size();
    // With no rows to begin with, a table wrongly emptied by a failed reload would look unchanged.
    ASSERT_GT(rows, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the count at one line per refusal instead of adding up
        // over the loop.
        testsupport::LogCapture log;
        EXPECT_FALSE(TableReader::ReloadTable("GiftBoxRate", c.text));
        EXPECT_EQ(TableReader::GiftBoxRateTable().size(), rows);
        EXPECT_EQ(ErrorLinesNaming(log, "GiftBoxRate"), 1);
    }
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Tables, NextReadOfTheDefaultRowSeesAReload) {
    ASSERT_TRUE(TableReader::ReloadTable("Config", R"({"0": {"id": 0, "gift_box_daily_limit": 7}})"));
    EXPECT_EQ(TableReader::DefaultConfig().gift_box_daily_limit, 7);
}

TEST_F(Tables, DefaultRowMissingGivesZerosAndAnErrorLine) {
    ASSERT_TRUE(TableReader::ReloadTable("GameConfig", R"({"1": {"id": 1, "buff_add_blood": 5}})"));
    // The capture starts after the reload, so the one error line comes from reading the missing
    // row 0.
    testsupport::LogCapture log;
    EXPECT_EQ(TableReader::DefaultGameConfig().buff_add_blood, 0);
    EXPECT_EQ(ErrorLinesNaming(log, "GameConfig"), 1);
}

TEST_F(Tables, RowKeptAcrossAReloadKeepsItsOldValues) {
    // The shared handle keeps the old row alive once the reload has replaced the table, so code
    // holding it sees one consistent set of values until it asks again.
    const auto kept = TableReader::TankPropertiesRowShared(1);
    ASSERT_NE(kept, nullptr);
    const int oldHp = kept->base_hp;

    ASSERT_TRUE(TableReader::ReloadTable("TankProperties", R"({"1": {"id": 1, "base_hp": 1}})"));

    EXPECT_EQ(kept->base_hp, oldHp);
    EXPECT_EQ(TableReader::TankPropertiesRow(1)->base_hp, 1);
}

}  // namespace
}  // namespace game
