#pragma once
// The lobby side's formulas: upgrade costs from the tables, the player's
// level and the one conditional tank unlock (E101, free from level 50).
//
// A cost the tables cannot give (a tank or shell without its row, a level
// past the end of a cost list) is 99999, the price of a step that does not
// exist, so the garage never offers it; the missing data is logged.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "vocab/ExplosionObjectType.h"
#include "data/tables/TableRows.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"

namespace game {

class IPlayerData;

class ValueAlgorithmCommon {
public:
    ValueAlgorithmCommon() = delete;

    static constexpr int UNLOCK_E101_LEVEL = 50;
    static constexpr int NO_SUCH_STEP_COST = 99999;
    // The confirmation text of the conditional unlock.
    static const std::string cond1;

    // Like ValueAlgorithm's, with the root taken in double precision.
    static int32_t Algorithm_PlayerLevelBy_Exp(int32_t exp);
    // Diamonds for the next step of a property: propertyLevel + 1.
    static int32_t GetDiamondCostByTankProperty(TankType tankType, int tankLevel, TankProperty property,
                                                int propertyLevel);
    // Components to raise the tank from tankLevel.
    static int32_t GetUpgradeTankCostComponents(TankType tankType, int tankLevel);
    // Coins and fragments to raise the shell from shellLevel (0 to 3).
    static int32_t UpgradeShellCostCoinCount(ExplosionObjectType shellType, int shellLevel);
    static int32_t UpgradeShellCostFragCount(ExplosionObjectType shellType, int shellLevel);
    // The step from shellLevel of a rarity's costs, in coins or fragments.
    static int32_t ShellStepCost(const ShellRarityCostTableData& costs, int shellLevel, bool coins);
    // (allowed, text to show): the text is the confirmation when allowed,
    // else the reason.
    static std::pair<bool, std::string> UnlockTankByCondition(const IPlayerData& pdata, TankType tankType,
                                                              int conditionIndex);
};

}  // namespace game
