#pragma once
// The statistics of one shell type at the player's shell level, cached: one
// object per type in a pool kept for the process. The table rows are taken
// when the object is made and kept (a later table reload does not change
// them); the level follows the player's record at each GetShellInfo.
//
// The player's record is looked up anew at each read rather than kept, since
// a login or a remove push replaces the store's records.
#include <cstdint>
#include <memory>

#include "data/store/ShellDataClass.h"
#include "vocab/ExplosionObjectType.h"
#include "data/tables/TableRows.h"
#include "framework/core/TObject.h"

namespace game {

class ShellInfo : public TObject {
public:
    explicit ShellInfo(ExplosionObjectType type);

    // The pooled object of that type after a Refresh, made on first use.
    static ShellInfo& GetShellInfo(ExplosionObjectType type);

    // The player's record of the shell; null while it is not owned.
    const ShellDataClass* dbData() const;
    // Takes the player's level when it changed (or the shell became owned)
    // and copies the statistics of that level again.
    void Refresh();

    // costs of the next level: 99999 past level 3
    int32_t UpgradeCostCount() const;
    int32_t UpgradeCostCoinCount() const;

    // rows, taken when made; never null (all zero when the table lacks them)
    std::shared_ptr<const ShellPropertiesTableData> tableData;
    std::shared_ptr<const ShellRarityCostTableData> rarityCostTable;

    ExplosionObjectType shellType;
    int level = 0;  // the level last seen; 0 while not owned

    // statistics at `level`
    bool isAreaDamage = false;
    float range = 0;
    float range_force = 0;
    int32_t extraDamage = 0;
    int32_t extraPerDamage = 0;
    int32_t critRate = 0;
    int32_t extraAP = 0;
    int32_t maxAP = 0;
    int32_t suckRate = 0;
    bool isRealDamage = false;
    bool isHitCrit = false;
    bool isCapped = false;
    bool isHEAT = false;
    bool isHESH = false;
    bool isRocketAssisted = false;
    bool isFinStabilized = false;

private:
    void CopyStatistics();
    bool seenRecord_ = false;
};

}  // namespace game
