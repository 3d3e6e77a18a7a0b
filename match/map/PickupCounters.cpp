/*
 * Adds one to the chosen battle counter, creating the statistics on first use.
 */
#include "match/map/PickupCounters.h"

#include "combat/bodies/NetTankBody.h"

namespace game {

void CountPickup(NetTankBody& tank, int32_t BattleStatics::*counter) {
    if (!tank.report) return;
    if (!tank.report->battleStatics) tank.report->battleStatics.emplace();
    ++(*tank.report->battleStatics.*counter);
}

}  // namespace game
