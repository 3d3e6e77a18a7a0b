/*
 * Reads the shipped table texts through TableReader and checks that their rows agree with one
 * another and with the enums the code looks them up by. Each test gets a fresh device from the
 * fixture, so nothing stored overrides the shipped text and the first read of a table loads it.
 * Most checks walk an enum or a table and use SCOPED_TRACE to name the row at fault. EXPECT lets
 * the walk go on, while ASSERT guards a pointer or list used right after it and ends the whole
 * test.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "TablesTestSupport.h"
#include "data/tables/CurrencyType.h"
#include "vocab/EnumText.h"
#include "vocab/ExplosionObjectType.h"
#include "data/tables/ShellProperty.h"
#include "vocab/TankType.h"
#include "data/tables/TaskLogic.h"
#include "data/tables/WeaponType.h"
#include "framework/core/Config.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using ShippedTables = testsupport::FreshTables;

// Compares the whole name, case included, with the listed members of E, so a table cell passes
// only if it is spelt as the enum is.
template <ListedEnum E>
bool IsMemberName(const std::string& name) {
    for (const auto& m : EnumMembers<E>())
        if (m.name == name) return true;
    return false;
}

// Accepts a whole positive int and nothing around it: "12" passes, while "3x" stops before the end
// of the text, " 4" fails at the space, and "0" and "-1" fail the last test. A number too large
// for int sets r.ec and fails too.
bool IsCount(const std::string& text) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && v > 0;
}

TEST_F(ShippedTables, EveryTextLoadsWithoutAnErrorAndTheListNamesEveryTable) {
    // The capture must exist before the load, or errors logged while loading would go uncounted.
    testsupport::LogCapture log;
    TableReader::InitAllTable();
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // A missing default row is logged when it is read, not when the table loads, so both default
    // rows are read before the errors are counted again.
    TableReader::DefaultConfig();
    TableReader::DefaultGameConfig();
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);

    const auto list = nlohmann::json::parse(TableReader::LoadTxtFile("TableList").value());
    std::set<std::string> listed;
    for (const auto& name : list) {
        EXPECT_TRUE(TableReader::IsTableName(name.get<std::string>())) << name;
        listed.insert(name.get<std::string>());
    }
    // The set folds repeats, so 13 entries with one name twice would give 12 and fail here,
    // although each name passed the check above.
    EXPECT_EQ(listed.size(), 13u);
}

TEST_F(ShippedTables, EveryTankTypeHasARowFitForItsClass) {
    const std::set<std::string> unlocks = {"coin",           "cube",         "normal_gift_box", "battle_gift_box",
                                           "royal_gift_box", "finish_level", "store",           "condition"};
    // The walk goes over the enum, so a tank type without a row fails, while a row whose id is no
    // TankType goes unnoticed here.
    for (const auto& m : EnumMembers<TankType>()) {
        SCOPED_TRACE(m.name);
        const int id = static_cast<int>(m.value);
        const TankPropertiesTableData* row = TableReader::TankPropertiesRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        EXPECT_TRUE(IsMemberName<WeaponType>(row->weapon_type));
        EXPECT_TRUE(unlocks.contains(row->unlock_type));
        EXPECT_EQ(row->upgrade_cost.size(), static_cast<size_t>(Config{}.MaxTankLevel));
        EXPECT_GT(row->speed, 0);
        EXPECT_GT(row->cd, 0.0f);
        EXPECT_GE(row->bouncing_rate, 0);
        EXPECT_LT(row->bouncing_rate, 50);
        // The id range sets the number of skills: 1000 has none, 1001 has one and 2001 has two.
        const int skills = id > 2000 ? 2 : id > 1000 ? 1 : 0;
        // Both sides are bools, so this works in both directions. A tank with the skill must meet
        // all three conditions, and a tank without it must miss at least one, so leftover skill
        // numbers on a plain tank fail as well.
        EXPECT_EQ(row->skill1_max_cd > row->skill1_cd && row->skill1_cd > 0 && row->skill1_value > 0, skills >= 1);
        EXPECT_EQ(row->skill2_max_cd > row->skill2_cd && row->skill2_cd > 0 && row->skill2_value > 0, skills == 2);

        // An equal tank at level 0 goes down in a handful of shots, never in one.
        const float armourFactor = 1.0f - float(row->base_armor) / float(row->base_armor + 100);
        // With base_armor 100 the factor is 1 - 100/200 = 0.5, so 1000 hp against 100 damage takes
        // 1000 / 50 = 20 shots, inside the bounds of 4 and 30. The casts keep the divisions from
        // being cut to whole numbers.
        const float shots = float(row->base_hp) / (float(row->base_damage) * armourFactor);
        EXPECT_GT(shots, 4.0f);
        EXPECT_LT(shots, 30.0f);
    }
    EXPECT_EQ(TableReader::TankPropertiesRow(static_cast<int>(TankType::E101))->unlock_type, "condition");
    EXPECT_EQ(TableReader::TankPropertiesRow(static_cast<int>(TankType::E101))->unlock_amount, 1);
}

TEST_F(ShippedTables, EveryAmmunitionTypeHasARowWithOneEntryPerShellLevel) {
    for (const auto& m : EnumMembers<ExplosionObjectType>()) {
        SCOPED_TRACE(m.name);
        const ShellPropertiesTableData* row = TableReader::ShellPropertiesRow(static_cast<int>(m.value));
        ASSERT_NE(row, nullptr);
        ASSERT_NE(TableReader::ShellRarityCostRow(row->rarity_int), nullptr);
        // The rarity is stored twice, as text and as number, and the two must name the same
        // member.
        EXPECT_EQ(row->rarity, EnumName(static_cast<RarityType>(row->rarity_int)));
        // An empty array is accepted for a stat; one with entries needs exactly five, so four
        // levels would fail.
        for (const auto* levels : {&row->extra_damage_arr, &row->extra_per_damage_arr, &row->crit_rate_arr,
                                   &row->ap_arr, &row->max_ap_arr, &row->suck_rate_arr})
            EXPECT_TRUE(levels->empty() || levels->size() == 5u);
        if (row->is_area_damage) {
            EXPECT_GT(row->range, 0.0f);
        }
        EXPECT_GE(row->add_ally_hp_per, 0.0f);
        EXPECT_LT(row->add_ally_hp_per, 1.0f);
    }
}

TEST_F(ShippedTables, RewardsNameThingsThatExist) {
    // The type column decides which enum the content is looked up in. An unknown type gives false,
    // so a misspelt type fails like a misspelt name.
    const auto names = [](const std::string& type, const std::string& content) {
        if (type == "currency") return IsMemberName<CurrencyType>(content);
        if (type == "tank") return IsMemberName<TankType>(content);
        if (type == "shell") return IsMemberName<ExplosionObjectType>(content);
        if (type == "gift_box") return IsMemberName<GiftBoxType>(content);
        return false;
    };
    // With exactly 31 rows and each day from 0 to 30 found below, no row can have an id outside
    // that range.
    ASSERT_EQ(TableReader::SignInRewardTable().size(), 31u);
    for (int day = 0; day < 31; ++day) {
        SCOPED_TRACE(day);
        const SignInRewardTableData* row = TableReader::SignInRewardRow(day);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(names(row->get_type, row->content));
        EXPECT_GT(row->count, 0);
    }
    for (const auto& [id, row] : TableReader::SignInNewPlayerRewardTable())
        EXPECT_TRUE(names(row.get_type, row.content));

    std::map<int, double> rates;
    for (const auto& [id, row] : TableReader::GiftBoxRateTable()) {
        SCOPED_TRACE(id);
        // A box type seen for the first time starts at 0.0, so its rates add up across rows in
        // whatever order they come.
        rates[row.gift_box_type] += row.rate;
        if (row.content_name == "tank") {
            ASSERT_FALSE(row.extra_params.empty());
            for (const auto& tank : row.extra_params) EXPECT_TRUE(IsMemberName<TankType>(tank));
        } else if (row.content_name == "tank_component") {
            // The components of a listed tank, or of any tank when none is listed.
            for (const auto& tank : row.extra_params) EXPECT_TRUE(IsMemberName<TankType>(tank));
        } else {
            // A box gives only what its view can place: diamonds or a shell.
            EXPECT_TRUE(row.content_name == "diamond" || IsMemberName<ExplosionObjectType>(row.content_name))
                << row.content_name;
        }
    }
    // A box type without rows sums to 0 and fails. The comparison is nearly exact, so fractions a
    // float cannot hold, such as 0.1, can move the sum off 100, while halves and quarters add up
    // exactly.
    for (const auto& m : EnumMembers<GiftBoxType>())
        EXPECT_DOUBLE_EQ(rates[static_cast<int>(m.value)], 100.0) << m.name;

    std::set<std::string> itemIds;
    for (const auto& [id, row] : TableReader::StoreItemsTable()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMemberName<CurrencyType>(row.cost_type));
        EXPECT_GT(row.cost_count, 0);
        // The insert reports false for an id already in the set, so two rows selling the same
        // item_id fail at the second.
        EXPECT_TRUE(itemIds.insert(row.item_id).second);
    }
}

TEST_F(ShippedTables, EveryTaskCanBeCountedAndShown) {
    std::map<int, int> perPeriod;
    for (const auto& [id, row] : TableReader::TaskTable()) {
        SCOPED_TRACE(id);
        EXPECT_NE(TaskLogic::GetTaskLogicByLogicID(row.logic_id), nullptr);
        EXPECT_TRUE(IsCount(row.parameters));
        EXPECT_TRUE(row.task_type == 0 || row.task_type == 1);
        const bool namesWhat = row.parameter_limit == "tank_has" || row.parameter_limit == "shell_has";
        // The "[0]" mark and the two limits that name a tank or shell must come together: a mark
        // without such a limit fails, and so does the limit without the mark.
        EXPECT_EQ(row.description.find("[0]") != std::string::npos, namesWhat);
        EXPECT_TRUE(row.logic_id == 1001 || row.description.find("{0}") != std::string::npos);
        EXPECT_EQ(id >= 100, row.task_type == 1);  // weekly ids from 101
        ++perPeriod[row.task_type];
    }
    for (int period : {0, 1}) {
        SCOPED_TRACE(period);
        const TaskConfigTableData* bonus = TableReader::TaskConfigRow(period);
        ASSERT_NE(bonus, nullptr);
        EXPECT_GT(bonus->finish_need_count, 0);
        // The bonus must be reachable: with 4 tasks in a period it may ask for 4 at most.
        EXPECT_LE(bonus->finish_need_count, perPeriod[period]);
    }
}

}  // namespace
}  // namespace game
