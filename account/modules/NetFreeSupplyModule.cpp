#include "account/modules/NetFreeSupplyModule.h"

#include "account/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<NetFreeSupplyModule>("NetFreeSupplyModule");

engine::Handle<NetFreeSupplyModule>& InstanceHandle() { return engine::WorldLocal<engine::Handle<NetFreeSupplyModule>>::Current(); }
}  // namespace

NetFreeSupplyModule* NetFreeSupplyModule::Instance() { return InstanceHandle().get(); }

void NetFreeSupplyModule::Init() {
    ClientMsgHandler::Init();
    InstanceHandle() = this;
}

void NetFreeSupplyModule::RequestFreeSupply(bool isAdRewardPlayed) {
    if (const auto& log = DLogDetail()) log->L("请求免费补给");
    Send(Msg::FREESUPPLY_REQUESTSUPPLY, isAdRewardPlayed);
}

}  // namespace game
