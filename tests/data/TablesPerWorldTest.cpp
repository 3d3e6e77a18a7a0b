#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TablesTestSupport.h"
#include "data/tables/TableReader.h"
#include "engine/core/World.h"

namespace game {
namespace {

constexpr int kNewRow = 9001;

// Whether the table of that name has the row.
bool HasRow(Tables& tables, std::string_view table, int id) {
#define GAME_HAS_ROW(Name) \
    if (table == #Name) return tables.Name##Row(id) != nullptr;
    GAME_TABLES(GAME_HAS_ROW)
#undef GAME_HAS_ROW
    return false;
}

size_t RowCount(Tables& tables, std::string_view table) {
#define GAME_ROW_COUNT(Name) \
    if (table == #Name) return tables.Name##Table().size();
    GAME_TABLES(GAME_ROW_COUNT)
#undef GAME_ROW_COUNT
    return 0;
}

// Counts, per table, the refresh events one world's tables raise.
struct RefreshCounts {
    explicit RefreshCounts(Tables& tables) {
#define GAME_COUNT_REFRESH(Name) subs.push_back(tables.on##Name##TableRefresh().Subscribe([this] { ++counts[#Name]; }));
        GAME_TABLES(GAME_COUNT_REFRESH)
#undef GAME_COUNT_REFRESH
    }
    std::map<std::string, int> counts;
    std::vector<engine::Subscription> subs;
};

// Two games in one process, as a host and its client in a test: the
// fixture's world and a second one beside it.
class TablesPerWorld : public testsupport::FreshTables {
protected:
    engine::World other;
};

TEST_F(TablesPerWorld, AReloadInOneWorldIsSeenAndAnnouncedThereAlone) {
    std::vector<std::string> names;
#define GAME_TABLE_NAME(Name) names.emplace_back(#Name);
    GAME_TABLES(GAME_TABLE_NAME)
#undef GAME_TABLE_NAME
    const std::string oneRow = R"({")" + std::to_string(kNewRow) + R"(": {"id": )" + std::to_string(kNewRow) + "}}";

    // Each table is reloaded in one world, the first and the second in turn;
    // the worlds then hold different versions of the tables reloaded so far.
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        Tables& reloaded = Tables::In(i % 2 == 0 ? world : other);
        Tables& untouched = Tables::In(i % 2 == 0 ? other : world);
        const size_t shippedRows = RowCount(untouched, name);
        ASSERT_GT(shippedRows, 0u);
        ASSERT_FALSE(HasRow(untouched, name, kNewRow));
        RefreshCounts reloadedEvents(reloaded), untouchedEvents(untouched);

        ASSERT_TRUE(reloaded.ReloadTable(name, oneRow));

        EXPECT_TRUE(HasRow(reloaded, name, kNewRow));
        EXPECT_EQ(RowCount(reloaded, name), 1u);
        EXPECT_FALSE(HasRow(untouched, name, kNewRow));
        EXPECT_EQ(RowCount(untouched, name), shippedRows);
        EXPECT_EQ(reloadedEvents.counts, (std::map<std::string, int>{{name, 1}}));
        EXPECT_TRUE(untouchedEvents.counts.empty());
    }
}

TEST_F(TablesPerWorld, TheStaticReadersReadTheCurrentWorldsTables) {
    ASSERT_TRUE(Tables::In(other).ReloadTable("Config", R"({"0": {"id": 0, "gift_box_daily_limit": 66}})"));
    const int shipped = Tables::In(world).DefaultConfig().gift_box_daily_limit;
    ASSERT_NE(shipped, 66);

    struct Case {
        const char* what;
        engine::World& current;
        int limit;
    };
    const Case cases[] = {{"the fixture's world", world, shipped}, {"the other world", other, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::WorldScope scope(c.current);
        EXPECT_EQ(TableReader::DefaultConfig().gift_box_daily_limit, c.limit);
        EXPECT_EQ(&TableReader::onConfigTableRefresh(), &Tables::In(c.current).onConfigTableRefresh());
    }
}

}  // namespace
}  // namespace game
