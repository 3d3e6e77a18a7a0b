#pragma once
// Raises one of a tank's battle counters for a pickup, when the tank drives
// for a player with a battle report.
#include <cstdint>

#include "data/tables/PVPBattleReport.h"

namespace game {

class NetTankBody;

void CountPickup(NetTankBody& tank, int32_t BattleStatics::*counter);

}  // namespace game
