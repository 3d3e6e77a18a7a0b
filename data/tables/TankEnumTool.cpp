/*
 * Sorts each enum's members by value once and keeps the result in a function-local static, so
 * callers share one list by reference. The version lookup fills its map from the tank list, then
 * answers from that map.
 */
#include "data/tables/TankEnumTool.h"

#include <algorithm>

#include "vocab/EnumText.h"
#include "data/tables/VersionLimitAttribute.h"
#include "framework/tools/STool.h"

namespace game {

namespace {
template <typename E>
std::vector<E> InValueOrder() {
    std::vector<E> all;
    for (const auto& m : EnumMembers<E>()) all.push_back(m.value);
    // EnumMembers need not list by value: members 3, 1, 2 leave here as 1, 2, 3.
    std::sort(all.begin(), all.end());
    return all;
}
}  // namespace

const std::vector<TankType>& TankEnumTool::AllTankTypes() {
    static const std::vector<TankType> all = InValueOrder<TankType>();
    return all;
}

const std::vector<ExplosionObjectType>& TankEnumTool::AllExploObjectTypes() {
    static const std::vector<ExplosionObjectType> all = InValueOrder<ExplosionObjectType>();
    return all;
}

const std::vector<ShellProperty>& TankEnumTool::AllShellProperties() {
    static const std::vector<ShellProperty> all = InValueOrder<ShellProperty>();
    return all;
}

bool TankEnumTool::ContainExploObjectTypeID(int id) { return IsEnumMember<ExplosionObjectType>(id); }

std::map<TankType, int>& TankEnumTool::dicTankLimitVersion() {
    static std::map<TankType, int> dic;
    return dic;
}

int TankEnumTool::GetTankLimitVersion(TankType type) {
    auto& dic = dicTankLimitVersion();
    // An empty map means not filled yet; only marked tanks get an entry.
    if (dic.empty()) {
        for (TankType t : AllTankTypes())
            if (const auto mark = VersionLimitAttribute::Of(t)) dic[t] = STool::VersionToInt(mark->limitVersion);
    }
    // find adds no entry for an unmarked tank, as dic[type] would.
    const auto it = dic.find(type);
    return it == dic.end() ? 0 : it->second;
}

}  // namespace game
