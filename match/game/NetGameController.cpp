#include "match/game/NetGameController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/MatchEntityPools.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/net/NetFrameInfo.h"
#include "engine/core/World.h"
#include "framework/core/Config.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {

std::vector<engine::Handle<BaseLifeObject>>& NetGameController::playersEntityPool() {
    return MatchEntityPools::In(engine::World::Current()).players;
}

std::vector<engine::Handle<BaseLifeObject>>& NetGameController::aiEntityPool() {
    return MatchEntityPools::In(engine::World::Current()).ai;
}

void NetGameController::SetControllerGates(GameState state) {
    const bool inGame = state == GameState::InGame;
    BaseTankController::tankControllerTrigger() = inGame;
    BaseTurretController::turretControllerTrigger() = inGame;
}

void NetGameController::SendReviveInfoToClient(const netcode::NetworkBehaviour& lifeObject) {
    if (!netcode::CheckServerActive("void NetGameController::SendReviveInfoToClient(BaseLifeObject)")) return;
    netcode::NetworkConnection* owner = lifeObject.connectionToClient();
    if (!owner) return;
    owner->Send(ReviveNetWorkInfo{Config::PVP_REVIVE_INTERVAL}, netcode::Channels::Reliable);
}

void NetGameController::ReplacePlayer(NetTankBody& oldTank, NetTankBody& newTank) {
    if (!netcode::CheckServerActive("void NetGameController::ReplacePlayer(NetTankBody,NetTankBody)")) return;
    newTank.id = oldTank.id;
    newTank.SetNickName(oldTank.nickName());
    newTank.SetTeamID(oldTank.teamID());
    newTank.SetScore(oldTank.Score());
    newTank.SetOccupiedTime(oldTank.OccupiedTime());
    newTank.SetControledByPlayer(oldTank.controledByPlayer());
    newTank.SetSeatID(oldTank.seatID());
    newTank.SetKillCount(oldTank.KillCount());
    newTank.privatePW = oldTank.privatePW;
    newTank.pvpPlayerData = oldTank.pvpPlayerData;
    newTank.report = oldTank.report;
    newTank.SetSelectedShellType(oldTank.SelectedShellType());
    if (!oldTank.controledByPlayer()) newTank.aiLevel = oldTank.aiLevel;
    if (auto* setter = newTank.GetComponent<TankPropertySetter>()) setter->ServerSideInit();
}

}  // namespace game
