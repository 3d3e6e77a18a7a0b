#include "match/game/NetGameController.h"

#include "combat/life/BaseLifeObject.h"
#include "combat/net/NetFrameInfo.h"
#include "engine/core/World.h"
#include "framework/core/Config.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {
namespace {
struct EntityPools : engine::WorldService {
    explicit EntityPools(engine::World&) {}
    std::vector<engine::Handle<BaseLifeObject>> players;
    std::vector<engine::Handle<BaseLifeObject>> ai;
};
}  // namespace

std::vector<engine::Handle<BaseLifeObject>>& NetGameController::playersEntityPool() {
    return engine::World::Current().Service<EntityPools>().players;
}

std::vector<engine::Handle<BaseLifeObject>>& NetGameController::aiEntityPool() {
    return engine::World::Current().Service<EntityPools>().ai;
}

void NetGameController::SendReviveInfoToClient(const netcode::NetworkBehaviour& lifeObject) {
    if (!netcode::CheckServerActive("void NetGameController::SendReviveInfoToClient(BaseLifeObject)")) return;
    netcode::NetworkConnection* owner = lifeObject.connectionToClient();
    if (!owner) return;
    owner->Send(ReviveNetWorkInfo{Config::PVP_REVIVE_INTERVAL}, netcode::Channels::Reliable);
}

}  // namespace game
