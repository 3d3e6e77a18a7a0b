#pragma once
// What the pickups share: raising the taker's battle counters and a random
// action list drawing from the battle's seeded stream.
#include <cstdint>
#include <memory>

#include "data/tables/PVPBattleReport.h"
#include "framework/tools/RandomActionFactory.h"

namespace game {

class NetTankBody;

// Raises one of the tank's battle counters when it drives for a player with
// a battle report.
void CountPickup(NetTankBody& tank, int32_t BattleStatics::*counter);

// An empty action list whose draws come from the battle's seeded stream, so
// a replayed battle draws the same.
std::unique_ptr<RandomActionFactory<NetTankBody*>> NewPickupActions();

}  // namespace game
