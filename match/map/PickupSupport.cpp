/*
 * Counts pickups in a tank's battle report and creates action lists seeded from BattleRandom.
 */
#include "match/map/PickupSupport.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BattleRandom.h"

namespace game {

void CountPickup(NetTankBody& tank, int32_t BattleStatics::*counter) {
    if (!tank.report) return;
    if (!tank.report->battleStatics) tank.report->battleStatics.emplace();
    ++(*tank.report->battleStatics.*counter);
}

// Each list takes one draw from BattleRandom, so creating more or fewer lists shifts later draws.
// A draw of 0.5 gives seed 2147483647.
std::unique_ptr<RandomActionFactory<NetTankBody*>> NewPickupActions() {
    auto actions = std::make_unique<RandomActionFactory<NetTankBody*>>();
    // value() stays below 1, so the seed fits.
    actions->random.InitState(static_cast<uint32_t>(static_cast<double>(BattleRandom::value()) * 4294967295.0));
    return actions;
}

}  // namespace game
