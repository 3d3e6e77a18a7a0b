/*
 * Builds match reports from live tanks and from the rows kept for leavers. ReportOf makes one row,
 * GetAllReports gathers the whole list, and sorting is a separate step for callers that want a
 * ranking.
 */
#include "match/game/NetFightServerMatchModule.h"

#include <algorithm>

#include "combat/bodies/NetTankBody.h"
#include "match/game/NetGameController.h"

namespace game {

PVPPlayerBattleReport NetFightServerMatchModule::ReportOf(const BaseLifeObject& obj,
                                                          const std::function<int(const BaseLifeObject&)>& score) {
    // Starts from a copy of the report the object carries, so the live values written over it
    // leave the original as it was.
    PVPPlayerBattleReport r = obj.report ? *obj.report : PVPPlayerBattleReport{};
    r.id = obj.id;
    r.nickname = obj.nickName();
    if (const auto* tank = dynamic_cast<const NetTankBody*>(&obj)) {
        r.tank_type = tank->tankType();
        r.shell_type = tank->SelectedShellType();
    }
    r.team_id = obj.teamID();
    r.score = score ? score(obj) : obj.Score();
    // The rewards are the account server's to grant; the match settles
    // every player it reports, with nothing granted here.
    if (!r.settle) r.settle = PVPSettle{r.id, 0, 0, 0};
    r.playerEntered = true;
    return r;
}

std::vector<PVPPlayerBattleReport> NetFightServerMatchModule::GetAllReports(
    const std::function<int(const BaseLifeObject&)>& score) {
    std::vector<PVPPlayerBattleReport> reports;
    for (const auto& entry : NetGameController::playersEntityPool())
        if (const BaseLifeObject* obj = entry.get()) reports.push_back(ReportOf(*obj, score));
    // Matched by id, so someone who left and came back is listed once: with id 7 both seated and
    // among the leavers, the live row wins.
    if (const NetGameController* controller = NetGameController::instance())
        for (const PVPPlayerBattleReport& left : controller->leavers())
            if (std::ranges::none_of(reports, [&](const auto& r) { return r.id == left.id; })) reports.push_back(left);
    return reports;
}

void NetFightServerMatchModule::SortByScore(std::vector<PVPPlayerBattleReport>& reports) {
    std::ranges::stable_sort(reports, [](const auto& a, const auto& b) { return a.score > b.score; });
}

}  // namespace game
