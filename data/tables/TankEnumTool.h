#pragma once
// Walks the shared vocabulary: every tank type, every ammunition type and
// every shell property in value order (the garage, the store and the tables
// list them so), and reads the version marks. The lists are built on first
// use and kept. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "vocab/ExplosionObjectType.h"
#include "data/tables/ShellProperty.h"
#include "vocab/TankType.h"

namespace game {

class TankEnumTool {
public:
    TankEnumTool() = delete;

    static const std::vector<TankType>& AllTankTypes();
    static const std::vector<ExplosionObjectType>& AllExploObjectTypes();
    static const std::vector<ShellProperty>& AllShellProperties();

    static bool ContainExploObjectTypeID(int id);
    // The tank's version mark as a × 10000 + b × 100 + c; 0 for an unmarked tank.
    static int GetTankLimitVersion(TankType type);

private:
    static std::map<TankType, int>& dicTankLimitVersion();
};

}  // namespace game
