/*
 * Gives the lobby its upgrade prices, the player's level and the verdict on the conditional tank
 * unlock. Tank prices come straight from the tank's row; shell prices go from the shell's row to
 * its rarity and from there to that rarity's cost row. A failed lookup is logged and ends in
 * NO_SUCH_STEP_COST, so callers get a number in every case.
 */
#include "data/tables/ValueAlgorithmCommon.h"

#include <cmath>

#include "data/store/IPlayerData.h"
#include "data/tables/TableReader.h"
#include "framework/core/DLoger.h"

namespace game {

const std::string ValueAlgorithmCommon::cond1 =
    "达到50级即可免费解锁这辆坦克。\n"
    "这辆坦克献给一位曾与我们并肩作战、如今已经离开的玩家朋友，愿他在另一片战场上依然自由驰骋。\n"
    "如果你正被抑郁或低落的情绪困扰，请不要独自承受：向朋友、家人或专业人士寻求帮助，总会有人愿意倾听。\n"
    "确认解锁吗？";

int32_t ValueAlgorithmCommon::Algorithm_PlayerLevelBy_Exp(int32_t exp) {
    const float radicand = static_cast<float>(exp) * 0.5f + 4.0f;
    if (!(radicand >= 0.0f)) return 0;
    // Level 50 needs 5400 experience: 2700 + 4 = 2704, whose root is 52, less 2 is 50. With 5399
    // the result is just under 50 and truncates to 49.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(radicand)) - 2.0);
}

int32_t ValueAlgorithmCommon::GetDiamondCostByTankProperty(TankType, int, TankProperty, int propertyLevel) {
    // The tank, its level and the property do not affect the price: the step from level 0 costs 1.
    return propertyLevel + 1;
}

int32_t ValueAlgorithmCommon::GetUpgradeTankCostComponents(TankType tankType, int tankLevel) {
    const auto* row = TableReader::TankPropertiesRow(static_cast<int>(tankType));
    if (!row) {
        DLoger::LError("表TankProperties中没有坦克" + std::to_string(static_cast<int>(tankType)));
        return NO_SUCH_STEP_COST;
    }
    // The negative test comes first, since a negative level cast to size_t would become a huge
    // index. Entry i is the price of leaving level i.
    if (tankLevel < 0 || static_cast<size_t>(tankLevel) >= row->upgrade_cost.size()) {
        DLoger::LError("坦克" + std::to_string(row->id) + "的upgrade_cost没有等级" + std::to_string(tankLevel));
        return NO_SUCH_STEP_COST;
    }
    return row->upgrade_cost[static_cast<size_t>(tankLevel)];
}

int32_t ValueAlgorithmCommon::ShellStepCost(const ShellRarityCostTableData& costs, int shellLevel, bool coins) {
    switch (shellLevel) {
        // Levels count from 0 and the columns from 1, so level 0 reads cost_coin1 or cost_count1.
        case 0: return coins ? costs.cost_coin1 : costs.cost_count1;
        case 1: return coins ? costs.cost_coin2 : costs.cost_count2;
        case 2: return coins ? costs.cost_coin3 : costs.cost_count3;
        case 3: return coins ? costs.cost_coin4 : costs.cost_count4;
        default: return NO_SUCH_STEP_COST;
    }
}

namespace {

// Null when either the shell's row or its rarity's row is missing; both price methods turn that
// into NO_SUCH_STEP_COST.
const ShellRarityCostTableData* RarityCosts(ExplosionObjectType shellType) {
    const auto* shell = TableReader::ShellPropertiesRow(static_cast<int>(shellType));
    if (!shell) {
        DLoger::LError("表ShellProperties中没有炮弹" + std::to_string(static_cast<int>(shellType)));
        return nullptr;
    }
    const auto* costs = TableReader::ShellRarityCostRow(shell->rarity_int);
    if (!costs) DLoger::LError("表ShellRarityCost中没有稀有度" + std::to_string(shell->rarity_int));
    return costs;
}

}  // namespace

int32_t ValueAlgorithmCommon::UpgradeShellCostCoinCount(ExplosionObjectType shellType, int shellLevel) {
    const auto* costs = RarityCosts(shellType);
    return costs ? ShellStepCost(*costs, shellLevel, true) : NO_SUCH_STEP_COST;
}

int32_t ValueAlgorithmCommon::UpgradeShellCostFragCount(ExplosionObjectType shellType, int shellLevel) {
    const auto* costs = RarityCosts(shellType);
    return costs ? ShellStepCost(*costs, shellLevel, false) : NO_SUCH_STEP_COST;
}

std::pair<bool, std::string> ValueAlgorithmCommon::UnlockTankByCondition(const IPlayerData& pdata, TankType tankType,
                                                                         int conditionIndex) {
    if (tankType != TankType::E101 || conditionIndex != 1) return {false, "条件错误"};
    const PlayerDataClass* player = pdata.MainData();
    // A player without a main record counts as having 0 experience, so level 0, and is refused.
    const int level = Algorithm_PlayerLevelBy_Exp(player ? player->exp() : 0);
    if (level < UNLOCK_E101_LEVEL) return {false, "等级到达" + std::to_string(UNLOCK_E101_LEVEL) + "级后免费解锁"};
    return {true, cond1};
}

}  // namespace game
