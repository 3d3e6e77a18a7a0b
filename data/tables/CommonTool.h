#pragma once
// Small shared readings of names, records and tables: enumeration members by
// exact name, the upgradable property count of a tank class, the full-upgrade
// test, the task limit text, the garage's power scores and the shells a gift
// box gives only after a store purchase.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/CurrencyType.h"
#include "vocab/ExplosionObjectType.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"

namespace game {

class IPlayerData;
class TankDataClass;

class CommonTool {
public:
    CommonTool() = delete;

    // names; a name that is no member is logged and gives coin, E1,
    // TankLevel or SS
    static CurrencyType GetCurrentTypeByName(std::string_view name);
    static TankType GetTankTypeByName(std::string_view name);
    static TankProperty GetTankPropertyTypeByName(std::string_view name);
    static ExplosionObjectType GetShellTypeByName(std::string_view name);

    // tanks
    // Properties counted from Health: 4 up to id 1000, 5 up to 2000, 6 above.
    static int TankHasPropertyCount(TankType tankType);
    // Every counted property at 5 * tank_level + 5.
    static bool IfTankFullUpgraded(const TankDataClass& tank);

    // tasks: the text that replaces "[0]" in a task's description; the
    // localized tank or shell name for "tank_has" and "shell_has", empty for
    // any other kind
    static std::string GetTaskLimitContent(std::string_view param_limit, int limit_id);

    // gift boxes: the shells marked as needing a store purchase first, in
    // declaration order
    static const std::vector<ExplosionObjectType>& GetShellWhichGiftBoxNeedUnlock();

    // power scores
    static int32_t GetPlayerTankScore(const IPlayerData& pdata);
    static int32_t GetPlayerShellScore(const IPlayerData& pdata);
    static int32_t TankPropertyPower(int32_t v);   // v(v + 1) / 2
    static int32_t ShellPropertyPower(int32_t v);  // (v + 1)(v + 2) / 2
};

}  // namespace game
