/*
 * Splits seats between two teams and turns a seat into a team, a start point and a facing. The
 * same seat rules serve a newly added player and TeamModeInit, which replaces the tanks of
 * connected players, and both paths put the tank in its team's pool. For the result, the player
 * pool yields the MVP and the reports are marked by winning team.
 */
#include "match/game/BaseTeamPlayMode.h"

#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/game/NetFightServerMatchModule.h"
#include "match/game/NetGameController.h"
#include "match/game/TeamStartPosition.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {

// Testing against 0 rather than 1 matters for negative seats: -1 % 2 is -1 in C++, so seat -1
// lands in team 2.
int BaseTeamPlayMode::GetTeamIDBySeatID(int seatID) { return seatID % 2 != 0 ? 2 : 1; }

engine::Vector3 BaseTeamPlayMode::GetStartPosBySeatID(int seatID) {
    if (seatID >= 0) {
        const auto& poses =
            GetTeamIDBySeatID(seatID) == 1 ? TeamStartPosition::teamAPoses() : TeamStartPosition::teamBPoses();
        // Seats 4 and 5 both give index 2, each in its own team's list.
        const size_t index = static_cast<size_t>(seatID / 2);
        // A short list or an empty slot falls through to the warning and the default spread.
        if (index < poses.size() && poses[index]) return poses[index]->position();
    }
    if (const auto& log = DLogWarning()) log->L("No team start point for seat " + std::to_string(seatID));
    return DefaultStartPos(seatID);
}

engine::Quaternion BaseTeamPlayMode::GetStartRotBySeatID(int seatID) {
    if (seatID >= 0) {
        const auto& poses =
            GetTeamIDBySeatID(seatID) == 1 ? TeamStartPosition::teamAPoses() : TeamStartPosition::teamBPoses();
        const size_t index = static_cast<size_t>(seatID / 2);
        // The same index as for the position, so the tank faces as its own point does.
        if (index < poses.size() && poses[index]) return poses[index]->rotation();
    }
    return GetTeamIDBySeatID(seatID) == 1 ? engine::Quaternion::identity : engine::Quaternion::Euler(0, 180, 0);
}

void BaseTeamPlayMode::OnAddPlayerStartPosAndTeamID(BaseLifeObject& obj, int seatID, int& teamID,
                                                    engine::Vector3& startPos) {
    teamID = GetTeamIDBySeatID(seatID);
    startPos = GetStartPosBySeatID(seatID);
    (teamID == 1 ? NetGameController::teamAEntityPool() : NetGameController::teamBEntityPool()).Add(&obj);
}

int BaseTeamPlayMode::PlayerScore(const BaseLifeObject& obj) { return obj.Score(); }

int BaseTeamPlayMode::MVPID() {
    const BaseLifeObject* best = nullptr;
    for (const auto& entry : NetGameController::playersEntityPool()) {
        const BaseLifeObject* obj = entry.get();
        // The strict comparison keeps the earlier player on a tie; emptied pool entries are
        // skipped.
        if (obj && (!best || PlayerScore(*obj) > PlayerScore(*best))) best = obj;
    }
    return best ? best->id : 0;
}

void BaseTeamPlayMode::TeamModeInit() {
    if (!netcode::CheckServerActive("void BaseTeamPlayMode::TeamModeInit()")) return;
    NetGameController* controller = GameCtrl();
    auto* server = entity().world().FindService<netcode::NetworkServer>();
    if (!controller || !server) return;
    // Copied first: replacing a player changes the connections' objects.
    std::vector<netcode::NetworkConnection*> connections;
    for (const auto& [id, connection] : server->connections()) connections.push_back(connection.get());
    for (netcode::NetworkConnection* connection : connections) {
        netcode::NetworkIdentity* identity = connection->identity();
        // Connections without an identity, or whose object is not a tank, are passed over.
        NetTankBody* tank = identity ? identity->entity().GetComponent<NetTankBody>() : nullptr;
        if (!tank) continue;
        // Read from the old tank before ReplacePlayer, since team, position and facing all follow
        // from the seat.
        const int seat = tank->seatID();
        const int teamID = GetTeamIDBySeatID(seat);
        NetTankBody* fresh = controller->ReplacePlayer(*tank, tank->tankType(), GetStartPosBySeatID(seat), teamID,
                                                       GetStartRotBySeatID(seat));
        if (!fresh) continue;
        (teamID == 1 ? NetGameController::teamAEntityPool() : NetGameController::teamBEntityPool()).Add(fresh);
    }
}

PVPBattleReport BaseTeamPlayMode::GetTeamModeGameOverResult(int winTeam) {
    // Scored with the mode's own PlayerScore, as MVPID does, so a mode overriding it changes both
    // alike.
    std::vector<PVPPlayerBattleReport> reports =
        NetFightServerMatchModule::GetAllReports([this](const BaseLifeObject& obj) { return PlayerScore(obj); });
    NetFightServerMatchModule::SortByScore(reports);
    const int mvp = MVPID();
    for (PVPPlayerBattleReport& r : reports) {
        r.rank = 0;
        // With winTeam 2, team 2 players get 1 and the others -1; at 0 or below all get 0.
        r.result = winTeam <= 0 ? 0 : r.team_id == winTeam ? 1 : -1;
        r.mvp = r.id == mvp;
    }
    PVPBattleReport report;
    report.mode = ModeType();
    if (NetGameController* controller = GameCtrl()) {
        report.teamAScore = controller->teamAScore();
        report.teamBScore = controller->teamBScore();
    }
    report.playerReports = std::move(reports);
    return report;
}

}  // namespace game
