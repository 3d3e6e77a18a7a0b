/*
 * Stateless helpers shared by code that handles tanks, shells and currencies: they turn text names
 * into enum values, judge upgrade limits from the tank id's range, and compute scores from the
 * records of an IPlayerData. The two score functions total weighted triangular numbers in 64 bits
 * and keep the low 32 bits at the end. The one thing kept between calls is the list of shells that
 * need unlocking.
 */
#include "data/tables/CommonTool.h"

#include "data/store/IPlayerData.h"
#include "vocab/EnumText.h"
#include "data/tables/VersionLimitAttribute.h"
#include "framework/core/DLoger.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

// Exact names only: unlike ParseEnum, a number is no name here.
template <ListedEnum E>
E ByName(std::string_view name, E fallback, const char* errorPrefix) {
    for (const auto& m : EnumMembers<E>())
        if (m.name == name) return m.value;
    // The log line is the one sign of a failed lookup, since the returned fallback is also a valid
    // member.
    DLoger::LError(std::string(errorPrefix) + std::string(name));
    return fallback;
}

// The member's name, or the number for a value without one, as the server's
// enumeration text would give it.
template <ListedEnum E>
std::string NameOrNumber(int value) {
    const std::string_view name = EnumName(static_cast<E>(value));
    return name.empty() ? std::to_string(value) : std::string(name);
}

// Wraps like the server's 32-bit arithmetic.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

CurrencyType CommonTool::GetCurrentTypeByName(std::string_view name) {
    return ByName(name, CurrencyType::coin, "未能解析出货币类型：");
}

TankType CommonTool::GetTankTypeByName(std::string_view name) {
    return ByName(name, TankType::E1, "未能解析出坦克类型：");
}

TankProperty CommonTool::GetTankPropertyTypeByName(std::string_view name) {
    return ByName(name, TankProperty::TankLevel, "未能解析出坦克属性类型：");
}

ExplosionObjectType CommonTool::GetShellTypeByName(std::string_view name) {
    return ByName(name, ExplosionObjectType::SS, "未能解析出炮弹类型：");
}

int CommonTool::TankHasPropertyCount(TankType tankType) {
    const int id = static_cast<int>(tankType);
    const int members = static_cast<int>(EnumMembers<TankProperty>().size());
    // The subtraction relies on the skills being the enum's last members. The bounds are exact: id
    // 1000 still has no skill, 2000 has one and 2001 has two.
    if (id > 2000) return members - 1;   // up to Skill2
    if (id <= 1000) return members - 3;  // up to InnerDefence
    return members - 2;                  // up to Skill1
}

bool CommonTool::IfTankFullUpgraded(const TankDataClass& tank) {
    // The cap grows with the tank level: level 3 gives 20. The comparisons test equality, so a
    // value above the cap also counts as not full.
    const int full = 5 * tank.tank_level() + 5;
    if (tank.health() != full || tank.armor() != full || tank.damage() != full || tank.inner_defence() != full)
        return false;
    const int id = tank.tank_id();
    if (id > 2000) return tank.skill1() == full && tank.skill2() == full;
    if (id > 1000) return tank.skill1() == full;
    return true;
}

std::string CommonTool::GetTaskLimitContent(std::string_view param_limit, int limit_id) {
    if (param_limit == "tank_has") return Localization::Get(NameOrNumber<TankType>(limit_id));
    if (param_limit == "shell_has") return Localization::Get(NameOrNumber<ExplosionObjectType>(limit_id));
    return {};
}

const std::vector<ExplosionObjectType>& CommonTool::GetShellWhichGiftBoxNeedUnlock() {
    // Built on the first call and kept until exit, so the returned reference stays valid and the
    // names are logged just once.
    static const std::vector<ExplosionObjectType> shells = [] {
        std::vector<ExplosionObjectType> out;
        for (const auto& m : EnumMembers<ExplosionObjectType>()) {
            if (!GiftBoxGetNeedUnlockAttribute::IsDefined(m.value)) continue;
            if (const auto& log = DLoger::S()) log->L(std::string(m.name));
            out.push_back(m.value);
        }
        return out;
    }();
    return shells;
}

// Sum of 1 to v, so 4 gives 10. Widening first keeps the product from overflowing before the
// halving.
int32_t CommonTool::TankPropertyPower(int32_t v) { return Wrap(int64_t(v) * (int64_t(v) + 1) / 2); }

// The same sum taken one step further, so level 0 already gives 1 and level 2 gives 6.
int32_t CommonTool::ShellPropertyPower(int32_t v) { return Wrap((int64_t(v) + 1) * (int64_t(v) + 2) / 2); }

int32_t CommonTool::GetPlayerTankScore(const IPlayerData& pdata) {
    int64_t score = 0;
    for (const auto& [id, tank] : pdata.GetAllTankData()) {
        // The level is raised by one first, so a level 0 tank still adds 200 and level 2 adds
        // 1200.
        score += TankPropertyPower(tank.health()) + TankPropertyPower(tank.armor()) + TankPropertyPower(tank.damage()) +
                 TankPropertyPower(tank.inner_defence()) + TankPropertyPower(tank.skill1()) +
                 TankPropertyPower(tank.skill2()) + 200 * int64_t(TankPropertyPower(tank.tank_level() + 1));
    }
    return Wrap(score);
}

int32_t CommonTool::GetPlayerShellScore(const IPlayerData& pdata) {
    int64_t score = 0;
    for (const auto& [id, shell] : pdata.GetAllShellData()) {
        // The last three digits pick the weight; outside 200 to 399 a shell adds nothing. Id 2305
        // at level 1 with 7 fragments adds 100 * 3 + 7 = 307.
        const int tier = shell.shell_id() % 1000;
        if (tier >= 200 && tier <= 299) score += 10 * int64_t(ShellPropertyPower(shell.shell_level()));
        else if (tier >= 300 && tier <= 399)
            score += 100 * int64_t(ShellPropertyPower(shell.shell_level())) + shell.shell_frag_count();
    }
    return Wrap(score);
}

}  // namespace game
