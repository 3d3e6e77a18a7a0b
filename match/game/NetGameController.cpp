#include "match/game/NetGameController.h"

#include "combat/net/NetFrameInfo.h"
#include "framework/core/Config.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {

void NetGameController::SendReviveInfoToClient(const netcode::NetworkBehaviour& lifeObject) {
    if (!netcode::CheckServerActive("void NetGameController::SendReviveInfoToClient(BaseLifeObject)")) return;
    netcode::NetworkConnection* owner = lifeObject.connectionToClient();
    if (!owner) return;
    owner->Send(ReviveNetWorkInfo{Config::PVP_REVIVE_INTERVAL}, netcode::Channels::Reliable);
}

}  // namespace game
