#pragma once
// The match's player reports, as the battle server keeps them: one per
// player of the match, in the player pool's order, with the live score, the
// team and the tank. A host of this client is its own battle server, so the
// reports are read off the seated player tanks when a mode needs them.
#include <functional>
#include <vector>

#include "data/tables/PVPBattleReport.h"

namespace game {

class BaseLifeObject;

class NetFightServerMatchModule {
public:
    // Of the current world's player pool; `score` gives a player's score
    // (the object's own score when empty). Players who left the match and
    // did not come back follow, with their reports as they stood then.
    static std::vector<PVPPlayerBattleReport> GetAllReports(
        const std::function<int(const BaseLifeObject&)>& score = {});
    // The report of a seated player, as GetAllReports gives it.
    static PVPPlayerBattleReport ReportOf(const BaseLifeObject& obj,
                                          const std::function<int(const BaseLifeObject&)>& score = {});
    // Highest score first; equal scores keep their order.
    static void SortByScore(std::vector<PVPPlayerBattleReport>& reports);
};

}  // namespace game
