#include "match/game/NetFightServerMatchModule.h"

#include <algorithm>

#include "combat/bodies/NetTankBody.h"
#include "match/game/NetGameController.h"

namespace game {

std::vector<PVPPlayerBattleReport> NetFightServerMatchModule::GetAllReports(
    const std::function<int(const BaseLifeObject&)>& score) {
    std::vector<PVPPlayerBattleReport> reports;
    for (const auto& entry : NetGameController::playersEntityPool()) {
        const BaseLifeObject* obj = entry.get();
        if (!obj) continue;
        PVPPlayerBattleReport r = obj->report ? *obj->report : PVPPlayerBattleReport{};
        r.id = obj->id;
        r.nickname = obj->nickName();
        if (const auto* tank = dynamic_cast<const NetTankBody*>(obj)) {
            r.tank_type = tank->tankType();
            r.shell_type = tank->SelectedShellType();
        }
        r.team_id = obj->teamID();
        r.score = score ? score(*obj) : obj->Score();
        // The rewards are the account server's to grant; the match settles
        // every player it reports, with nothing granted here.
        if (!r.settle) r.settle = PVPSettle{r.id, 0, 0, 0};
        r.playerEntered = true;
        reports.push_back(std::move(r));
    }
    return reports;
}

void NetFightServerMatchModule::SortByScore(std::vector<PVPPlayerBattleReport>& reports) {
    std::ranges::stable_sort(reports, [](const auto& a, const auto& b) { return a.score > b.score; });
}

}  // namespace game
