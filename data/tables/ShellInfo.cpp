/*
 * Builds and refreshes the cached statistics of a shell type by joining its table rows with the
 * level in the player's record. GetShellInfo is the way in: it constructs the pooled object or
 * refreshes it, and both paths end in CopyStatistics when there is a level to apply. Reading the
 * fields or costs does not refresh them, so a caller that holds a reference sees the level of the
 * last refresh.
 */
#include "data/tables/ShellInfo.h"

#include <map>
#include <string>
#include <vector>

#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "data/tables/ValueAlgorithmCommon.h"

namespace game {
namespace {

// A function-local static is made on first call, so the pool does not depend on the initialization
// order of other globals.
std::map<ExplosionObjectType, std::unique_ptr<ShellInfo>>& Pool() {
    static std::map<ExplosionObjectType, std::unique_ptr<ShellInfo>> pool;
    return pool;
}

// Turns a missing row into a value-initialized one, so the code after it can dereference without a
// null test.
template <typename R>
std::shared_ptr<const R> OrZero(std::shared_ptr<const R> row) {
    return row ? row : std::make_shared<const R>();
}

}  // namespace

ShellInfo::ShellInfo(ExplosionObjectType type) : shellType(type) {
    const int id = static_cast<int>(type);
    tableData = TableReader::ShellPropertiesRowShared(id);
    if (!tableData) DLoger::LError("表ShellProperties中没有炮弹" + std::to_string(id));
    // Has to come before the rarity lookup, which dereferences the row. For an unknown shell the
    // zero row leads on to rarity row 0.
    tableData = OrZero(tableData);
    rarityCostTable = TableReader::ShellRarityCostRowShared(tableData->rarity_int);
    if (!rarityCostTable) DLoger::LError("表ShellRarityCost中没有稀有度" + std::to_string(tableData->rarity_int));
    rarityCostTable = OrZero(rarityCostTable);
    if (const ShellDataClass* record = dbData()) {
        seenRecord_ = true;
        level = record->shell_level();
    }
    CopyStatistics();
}

ShellInfo& ShellInfo::GetShellInfo(ExplosionObjectType type) {
    // Inserts a null slot for a new type. If the constructor throws, the slot stays null and the
    // next call tries again.
    auto& slot = Pool()[type];
    if (slot) {
        slot->Refresh();
    } else {
        slot = std::make_unique<ShellInfo>(type);
    }
    return *slot;
}

const ShellDataClass* ShellInfo::dbData() const {
    const PlayerData& store = PlayerData::Singleton();
    const int id = static_cast<int>(shellType);
    return store.IfShellContainsData(id) ? &store.GetOneShellData(id) : nullptr;
}

void ShellInfo::Refresh() {
    const ShellDataClass* record = dbData();
    if (!record) return;
    // The flag lets the first record through even at level 0, which equals the starting level.
    // Without a record the method has already returned, keeping the last level and statistics.
    if (seenRecord_ && record->shell_level() == level) return;
    seenRecord_ = true;
    level = record->shell_level();
    CopyStatistics();
}

int32_t ShellInfo::UpgradeCostCount() const {
    // The last argument selects the cost: false here, true for the coins below. Both use the
    // cached level.
    return ValueAlgorithmCommon::ShellStepCost(*rarityCostTable, level, false);
}

int32_t ShellInfo::UpgradeCostCoinCount() const {
    return ValueAlgorithmCommon::ShellStepCost(*rarityCostTable, level, true);
}

void ShellInfo::CopyStatistics() {
    const ShellPropertiesTableData& row = *tableData;
    // An empty array means the statistic does not grow: 0 at every level.
    const auto at = [&](const std::vector<int32_t>& values, const char* column) -> int32_t {
        if (values.empty()) return 0;
        // Levels index from 0: an array of four values serves levels 0 to 3, and level 4 is logged
        // and gives 0.
        if (level >= 0 && static_cast<size_t>(level) < values.size()) return values[static_cast<size_t>(level)];
        DLoger::LError("炮弹" + std::to_string(row.id) + "的" + column + "没有等级" + std::to_string(level));
        return 0;
    };
    isAreaDamage = row.is_area_damage;
    range = row.range;
    range_force = row.range_force;
    extraDamage = at(row.extra_damage_arr, "extra_damage_arr");
    extraPerDamage = at(row.extra_per_damage_arr, "extra_per_damage_arr");
    critRate = at(row.crit_rate_arr, "crit_rate_arr");
    extraAP = at(row.ap_arr, "ap_arr");
    maxAP = at(row.max_ap_arr, "max_ap_arr");
    suckRate = at(row.suck_rate_arr, "suck_rate_arr");
    isRealDamage = row.is_real_damage;
    isHitCrit = row.is_hit_crit;
    isCapped = row.is_capped;
    isHEAT = row.is_heat;
    isHESH = row.is_hesh;
    isRocketAssisted = row.is_rocket_assisted;
    isFinStabilized = row.is_fin_stabilized;
}

}  // namespace game
