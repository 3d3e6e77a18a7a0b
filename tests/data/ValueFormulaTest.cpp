/*
 * Checks the numbers and texts that the game works out from player data and table rows: levels,
 * cooldowns, power scores, upgrade costs, unlock conditions and the cached shell info. Plain tests
 * feed literals or a local PlayerData filled from a login document, while those that look up table
 * rows run on the FreshTables fixture. Expected values are either worked out by hand or read from
 * the same row the code under test uses, so the latter follow a change of the table. Player state
 * enters through a login document first, and later pushes change it in place.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "TablesTestSupport.h"
#include "data/store/PlayerData.h"
#include "data/tables/CommonTool.h"
#include "data/tables/ShellInfo.h"
#include "data/tables/TableReader.h"
#include "data/tables/ValueAlgorithm.h"
#include "data/tables/ValueAlgorithmCommon.h"
#include "framework/ui/Localization.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;
using Formulas = testsupport::FreshTables;

// The cases sit on both sides of a threshold. They fit a level n that starts at 2n² + 8n
// experience: 10 for level 1, 24 for level 2 and 5400 for level 50, so 5399 is still 49. Negative
// experience gives level 0, not a negative level. Both classes have their own function for this
// and must give the same level.
TEST(ValueFormula, PlayerLevelFromExperienceAgreesOnBothSides) {
    struct Case {
        int exp;
        int level;
    };
    const Case cases[] = {{0, 0}, {9, 0}, {10, 1}, {23, 1}, {24, 2}, {5399, 49}, {5400, 50}, {-5, 0}, {-100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        EXPECT_EQ(ValueAlgorithm::Algorithm_PlayerLevelBy_Exp(c.exp), c.level);
        EXPECT_EQ(ValueAlgorithmCommon::Algorithm_PlayerLevelBy_Exp(c.exp), c.level);
    }
}

// The cooldown drops by (max - min) / 25 per level. With 20 and 10 that is 0.4, so level 5 gives
// 20 - 2 = 18 and level 30 gives 20 - 12 = 8, below the min argument: the minimum is the value at
// level 25, not a floor.
TEST(ValueFormula, CooldownFallsLinearlyToItsLevel25Value) {
    EXPECT_FLOAT_EQ(ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(20, 10, 0), 20);
    EXPECT_FLOAT_EQ(ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(20, 10, 5), 18);
    EXPECT_FLOAT_EQ(ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(20, 10, 25), 10);
    EXPECT_FLOAT_EQ(ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(20, 10, 30), 8);  // keeps falling
}

// The value is base + growth * level, here 3000 + 120 * 5 = 3600. One step past the largest int
// must come out as the smallest int rather than be clamped or widened.
TEST(ValueFormula, ValueByLevelWrapsLikeThe32BitServer) {
    EXPECT_EQ(ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(3000, 120, 5), 3600);
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int
    // literal.
    EXPECT_EQ(ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(2147483647, 1, 1), -2147483647 - 1);
}

TEST_F(Formulas, HealthIsBasePlusGrowthTimesLevel) {
    const TankPropertiesTableData* row = TableReader::TankPropertiesRow(static_cast<int>(TankType::T30));
    ASSERT_NE(row, nullptr);
    // Level 0 must give the bare base value, and level 1 shows the growth counted exactly once.
    for (int level : {0, 1, 25}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(row->base_hp, row->base_hp_d, level),
                  row->base_hp + level * row->base_hp_d);
    }
}

// Fields left out of a record count as 0, as for the tank and the HERA shell here. The HE shell
// adds nothing in spite of level 4 and 30 fragments, so a lower tier cannot raise the shell score,
// and the sum stays 617.
TEST(ValueFormula, PowerScoresCountLevelsAndTheUpperShellTiers) {
    PlayerData store;
    ASSERT_TRUE(store.InitByJsonString(testsupport::LoginDocument(
        Json{{"id", 1}}, Json{{"1", {{"tank_id", 1}}}},
        Json{{"1300", {{"shell_id", 1300}, {"shell_level", 2}, {"shell_frag_count", 7}}},
             {"1200", {{"shell_id", 1200}}},
             {"1100", {{"shell_id", 1100}, {"shell_level", 4}, {"shell_frag_count", 30}}}})));
    EXPECT_EQ(CommonTool::GetPlayerTankScore(store), 200);            // one tank, everything at 0
    EXPECT_EQ(CommonTool::GetPlayerShellScore(store), 607 + 10 + 0);  // HESH, HERA, HE
}

// T(n) is the triangular number 1 + 2 + ... + n. A property at n adds T(n), so health 2 gives 3
// and skill2 at 3 gives 6. The tank level is shifted by one, 200 * T(level + 1), which makes an
// untouched tank worth 200 and a level 1 tank 600. The total here is 809.
TEST(ValueFormula, TankPowerAddsEveryPropertyAndTheTankLevel) {
    PlayerData store;
    ASSERT_TRUE(store.InitByJsonString(testsupport::LoginDocument(
        Json{{"id", 1}}, Json{{"2001", {{"tank_id", 2001}, {"tank_level", 1}, {"health", 2}, {"skill2", 3}}},
                              {"5", {{"tank_id", 5}}}})));
    // T(2) + T(3) + 200 T(2), then 200 T(1) for the second tank
    EXPECT_EQ(CommonTool::GetPlayerTankScore(store), 3 + 6 + 600 + 200);
}

// Full means that every property the tank has reached 5 * (level + 1): 5 at level 0, 10 at level
// 1, 20 at level 3. Skills enter only if the tank's class has them, so tank 5 is full with both at
// 0, while tank 2001 with skill1 at 5 still lacks skill2.
TEST(ValueFormula, FullUpgradeCountsTheSkillsOfTheTanksClass) {
    struct Case {
        int id;
        int level;
        int props;
        int skill1;
        int skill2;
        bool full;
    };
    const Case cases[] = {
        {5, 0, 5, 0, 0, true},                                   // no skill: the skills do not matter
        {5, 0, 5, 9, 9, true},       {5, 1, 5, 0, 0, false},     // level 1 needs 10
        {1500, 0, 5, 0, 0, false},                               // one skill
        {1500, 0, 5, 5, 0, true},    {2001, 0, 5, 5, 0, false},  // two skills
        {2001, 3, 20, 20, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TankDataClass tank;
        tank.tank_id(c.id);
        tank.tank_level(c.level);
        tank.health(c.props);
        tank.armor(c.props);
        tank.damage(c.props);
        tank.inner_defence(c.props);
        tank.skill1(c.skill1);
        tank.skill2(c.skill2);
        EXPECT_EQ(CommonTool::IfTankFullUpgraded(tank), c.full);
    }
    // The count is the four common properties plus the skills of the class: none, one or two.
    EXPECT_EQ(CommonTool::TankHasPropertyCount(TankType::E101), 4);
    EXPECT_EQ(CommonTool::TankHasPropertyCount(TankType::T1500), 5);
    EXPECT_EQ(CommonTool::TankHasPropertyCount(TankType::KongFuTank), 6);
}

// Cost columns are numbered from 1 but chosen by the current level from 0, so level 0 reads
// cost_count1 and level 3 reads cost_coin4. Outside levels 0 to 3 the answer is 99999, a price
// rather than an error code, so callers that compare or add costs must expect it.
TEST_F(Formulas, UpgradeCostsComeFromTheRarityRowAndEndAtLevel4) {
    const auto* hesh = TableReader::ShellPropertiesRow(static_cast<int>(ExplosionObjectType::HESH));
    ASSERT_NE(hesh, nullptr);
    const auto* costs = TableReader::ShellRarityCostRow(hesh->rarity_int);
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(ValueAlgorithmCommon::UpgradeShellCostFragCount(ExplosionObjectType::HESH, 0), costs->cost_count1);
    EXPECT_EQ(ValueAlgorithmCommon::UpgradeShellCostCoinCount(ExplosionObjectType::HESH, 3), costs->cost_coin4);
    EXPECT_EQ(ValueAlgorithmCommon::UpgradeShellCostFragCount(ExplosionObjectType::HESH, 4), 99999);
    EXPECT_EQ(ValueAlgorithmCommon::UpgradeShellCostCoinCount(ExplosionObjectType::HESH, -1), 99999);

    const auto* e1 = TableReader::TankPropertiesRow(1);
    ASSERT_NE(e1, nullptr);
    // A tank's upgrade_cost is indexed by the level itself, without the shift of the shell
    // columns' names.
    EXPECT_EQ(ValueAlgorithmCommon::GetUpgradeTankCostComponents(TankType::E1, 2), e1->upgrade_cost.at(2));
    testsupport::LogCapture log;
    EXPECT_EQ(ValueAlgorithmCommon::GetUpgradeTankCostComponents(TankType::E1, 4), 99999);  // already at the top
    EXPECT_TRUE(log.Contains("upgrade_cost"));
    EXPECT_EQ(ValueAlgorithmCommon::GetDiamondCostByTankProperty(TankType::E1, 0, TankProperty::Armor, 7), 8);
}

// Matching is exact and case-sensitive, and a miss returns an ordinary member: E1, coin, TankLevel
// or SS. A caller cannot tell such a result from a real match; only the log line, which ends with
// the rejected text, shows the difference.
TEST(ValueFormula, NamesThatAreNoMemberAreLoggedAndGiveTheDefault) {
    testsupport::LogCapture log;
    EXPECT_EQ(CommonTool::GetTankTypeByName("T100"), TankType::T100);
    EXPECT_EQ(CommonTool::GetTankTypeByName("1100"), TankType::E1);  // a number is no name
    EXPECT_EQ(CommonTool::GetCurrentTypeByName("gold"), CurrencyType::coin);
    EXPECT_EQ(CommonTool::GetTankPropertyTypeByName("Speed"), TankProperty::TankLevel);
    EXPECT_EQ(CommonTool::GetShellTypeByName("HESH"), ExplosionObjectType::HESH);
    EXPECT_EQ(CommonTool::GetShellTypeByName("hesh"), ExplosionObjectType::SS);
    EXPECT_TRUE(log.Contains("未能解析出坦克类型：1100"));
    EXPECT_TRUE(log.Contains("未能解析出货币类型：gold"));
    EXPECT_TRUE(log.Contains("未能解析出坦克属性类型：Speed"));
    EXPECT_TRUE(log.Contains("未能解析出炮弹类型：hesh"));
}

// The \"_col\" kinds give an empty text even for an id that exists, while the \"_has\" kinds give
// the localized name. Comparing with Localization::Get keeps the test independent of the wording.
TEST_F(Formulas, TaskLimitTextNamesOnlyWhatTheTaskHas) {
    EXPECT_EQ(CommonTool::GetTaskLimitContent("tank_col", 1001), "");
    EXPECT_EQ(CommonTool::GetTaskLimitContent("shell_col", 1102), "");
    EXPECT_EQ(CommonTool::GetTaskLimitContent("tank_has", 1001), Localization::Get("T1"));
    EXPECT_EQ(CommonTool::GetTaskLimitContent("shell_has", 1102), Localization::Get("AP"));
    EXPECT_EQ(CommonTool::GetTaskLimitContent("tank_has", 77), "77");  // no such tank: its number
}

// Vector equality checks length and order as well as membership, so a newly marked shell has to be
// added here at its place.
TEST(ValueFormula, GiftBoxOnlyShellsAreTheMarkedOnesInOrder) {
    const std::vector<ExplosionObjectType> expected = {
        ExplosionObjectType::VAMPIRE,    ExplosionObjectType::SHIELD_BOOST_S, ExplosionObjectType::CLUSTER_AS,
        ExplosionObjectType::CLUSTER_BM, ExplosionObjectType::L_BM,           ExplosionObjectType::SHIELD_BOOST_BM,
        ExplosionObjectType::L_GM,       ExplosionObjectType::VAMPIRE_L};
    EXPECT_EQ(CommonTool::GetShellWhichGiftBoxNeedUnlock(), expected);
}

// 5399 experience is level 49 and 5400 is level 50, so the push below crosses the limit by a
// single point. Another tank or another condition number is answered with the wrong-condition
// text, which differs from the text for a level that is too low.
TEST(ValueFormula, E101UnlocksFreeFromLevel50Only) {
    PlayerData store;
    ASSERT_TRUE(store.InitByJsonString(testsupport::LoginDocument(Json{{"id", 1}, {"exp", 5399}})));
    EXPECT_EQ(ValueAlgorithmCommon::UnlockTankByCondition(store, TankType::E101, 1),
              std::make_pair(false, std::string("等级到达50级后免费解锁")));
    EXPECT_EQ(ValueAlgorithmCommon::UnlockTankByCondition(store, TankType::E100, 1),
              std::make_pair(false, std::string("条件错误")));
    EXPECT_EQ(ValueAlgorithmCommon::UnlockTankByCondition(store, TankType::E101, 2).second, "条件错误");

    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"exp", 5400}}));
    const auto [allowed, text] = ValueAlgorithmCommon::UnlockTankByCondition(store, TankType::E101, 1);
    EXPECT_TRUE(allowed);
    EXPECT_EQ(text, ValueAlgorithmCommon::cond1);
}

TEST_F(Formulas, ShellInfoFollowsThePlayersLevelAndKeepsItsRows) {
    // GetShellInfo takes no store, so the player data has to be set up in the singleton and not in
    // a local PlayerData as in the tests above.
    PlayerData& store = PlayerData::Singleton();
    ASSERT_TRUE(store.InitByJsonString(testsupport::LoginDocument(Json{{"id", 1}})));
    const auto* row = TableReader::ShellPropertiesRow(static_cast<int>(ExplosionObjectType::APFSDS));
    ASSERT_NE(row, nullptr);

    // Held as a reference on purpose: the later checks read through it to see the same object
    // refreshed. Without a record of the shell, the level is 0, dbData() is null and the table
    // arrays are read at index 0.
    ShellInfo& info = ShellInfo::GetShellInfo(ExplosionObjectType::APFSDS);
    EXPECT_EQ(info.level, 0);
    EXPECT_EQ(info.dbData(), nullptr);
    EXPECT_EQ(info.extraAP, row->ap_arr.at(0));
    EXPECT_EQ(info.isFinStabilized, row->is_fin_stabilized);

    // An added record travels as JSON text inside the push, hence dump(), while the change push
    // further down carries a nested object with just the changed field.
    ASSERT_TRUE(
        store.ReceiveAddJdata(Json{{"shell", {{"1302", Json{{"shell_id", 1302}, {"shell_level", 3}}.dump()}}}}));
    // This call brings the shared object up to level 3, which selects index 3 of the arrays and
    // the fourth cost column.
    ShellInfo& again = ShellInfo::GetShellInfo(ExplosionObjectType::APFSDS);
    EXPECT_EQ(&again, &info);
    EXPECT_EQ(info.level, 3);
    EXPECT_EQ(info.extraAP, row->ap_arr.at(3));
    EXPECT_EQ(info.maxAP, row->max_ap_arr.at(3));
    EXPECT_EQ(info.UpgradeCostCount(), info.rarityCostTable->cost_count4);

    // A table reload does not reach a shell's cached rows.
    const int kept = info.tableData->ap_arr.at(3);
    ASSERT_TRUE(TableReader::ReloadTable("ShellProperties", R"({"1302": {"id": 1302, "ap_arr": [1, 1, 1, 1, 1]}})"));
    EXPECT_EQ(ShellInfo::GetShellInfo(ExplosionObjectType::APFSDS).tableData->ap_arr.at(3), kept);

    // Level 4 is the top, so the upgrade cost becomes 99999, as in the cost functions.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"shell", {{"1302", {{"shell_level", 4}}}}}}));
    EXPECT_EQ(ShellInfo::GetShellInfo(ExplosionObjectType::APFSDS).UpgradeCostCount(), 99999);
    // The singleton outlives this test; logging in again without shells keeps the level 4 record
    // from reaching later tests.
    ASSERT_TRUE(store.InitByJsonString(testsupport::LoginDocument(Json{{"id", 1}})));
}

}  // namespace
}  // namespace game
