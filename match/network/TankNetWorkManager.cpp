#include "match/network/TankNetWorkManager.h"

#include "combat/bodies/NetClientModule.h"
#include "combat/bodies/NetServerModule.h"
#include "combat/net/NetFrameInfo.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<TankNetWorkManager>("TankNetWorkManager");
}

TankNetWorkManager* TankNetWorkManager::SharedManager() {
    return dynamic_cast<TankNetWorkManager*>(netcode::NetworkManager::singleton());
}

void TankNetWorkManager::OnStartServer() {
    netcode::NetworkManager::OnStartServer();
    if (const auto& log = DLoger::S()) log->L("OnStartServer：开始注册回调消息");
    server().RegisterHandler<NetFrameInfo>([](netcode::NetworkConnection& connection, const NetFrameInfo& info) {
        NetServerModule::Singleton().OnSyncFrame(connection, info);
    });
}

void TankNetWorkManager::OnStartClient() {
    netcode::NetworkManager::OnStartClient();
    client().RegisterHandler<ReviveNetWorkInfo>(
        [](const ReviveNetWorkInfo& info) { NetClientModule::Singleton().OnRevive(info); });
}

}  // namespace game
