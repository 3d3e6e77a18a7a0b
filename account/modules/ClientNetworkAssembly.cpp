/*
 * Builds the client's network object in code: a root entity with the connection, dispatching and
 * controller components, and a child entity with the feature modules. Build only creates and links
 * them while the root is inactive; Activate then switches the root on, which wakes the whole tree.
 * The world creates both entities, and the returned assembly just refers to them, so a copy of it
 * points at the same objects.
 */
#include "account/modules/ClientNetworkAssembly.h"

#include "account/antiaddiction/NetAntiAddictionModule.h"
#include "account/channel/ChannelCheckModules.h"
#include "wire/connection/TNetworkManager.h"
#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/MsgDespatcherBinder.h"
#include "account/modules/ADController.h"
#include "account/modules/DailyRefreshController.h"
#include "account/modules/DesktopADModule.h"
#include "account/modules/ExceptionCollectorController.h"
#include "account/modules/NetBarragesModule.h"
#include "account/modules/NetExceptionCollectorModule.h"
#include "account/modules/NetExchangeCodeModule.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetHeartBeatModule.h"
#include "account/modules/NetMatchTeamModule.h"
#include "account/modules/NetNoticeModule.h"
#include "account/modules/NetPlayerInfoModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "account/modules/NetRankModule.h"
#include "account/modules/NetReportHangUpModule.h"
#include "account/modules/NetShellsInfoModule.h"
#include "account/modules/NetSignRewardModule.h"
#include "account/modules/NetStoreModule.h"
#include "account/modules/NetTableSyncModule.h"
#include "account/modules/NetTankInfoModule.h"
#include "account/modules/NetTaskModule.h"
#include "account/modules/TaskController.h"
#include "wire/net/TcpClient.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"

namespace game {

ClientNetworkAssembly ClientNetworkAssembly::Build(engine::World& world, const std::string& host, int port) {
    ClientNetworkAssembly a;
    a.root = world.CreateEntity("ClientNetwork");
    // Switched off before the first component is added. On an active entity the components could
    // wake one by one, before the address, the links between them and the later modules are in
    // place.
    a.root->SetActive(false);
    a.client = a.root->AddComponent<TcpClient>();
    // The address is set while the client is still asleep, so it is known before anything can
    // connect.
    a.client->ip = host;
    a.client->port = port;
    a.root->AddComponent<ClientMsgDespatcher>();
    a.root->AddComponent<MsgDespatcherBinder>();
    a.manager = a.root->AddComponent<TNetworkManager>();
    // The manager gets its client and its login setting by hand here; both must be in place before
    // Activate.
    a.manager->client = a.client;
    a.manager->autoLoginAfterConnect = true;
    a.root->AddComponent<DailyRefreshController>();
    a.root->AddComponent<TaskController>();
    a.root->AddComponent<ExceptionCollectorController>();
    // A child of the root, so that activating the root reaches the modules as well. A new feature
    // module belongs on this entity, above the Actor line.
    engine::Entity* modules = world.CreateEntity("Modules", &a.root->transform());
    a.login = modules->AddComponent<NetPlayerLoginModule>();
    modules->AddComponent<NetHeartBeatModule>();
    modules->AddComponent<NetTableSyncModule>();
    modules->AddComponent<NetTaskModule>();
    modules->AddComponent<NetExceptionCollectorModule>();
    modules->AddComponent<NetFriendsModule>();
    modules->AddComponent<NetBarragesModule>();
    modules->AddComponent<NetRankModule>();
    modules->AddComponent<NetNoticeModule>();
    modules->AddComponent<NetReportHangUpModule>();
    modules->AddComponent<NetAntiAddictionModule>();
    // This one and the next three are added unconditionally; nothing here chooses between them.
    modules->AddComponent<NetGarden233Module>();
    modules->AddComponent<NetOppoModule>();
    modules->AddComponent<NetVivoModule>();
    modules->AddComponent<NetXiaoMiModule>();
    modules->AddComponent<NetStoreModule>();
    modules->AddComponent<NetTankInfoModule>();
    modules->AddComponent<NetShellsInfoModule>();
    modules->AddComponent<NetFreeSupplyModule>();
    modules->AddComponent<NetSignRewardModule>();
    modules->AddComponent<NetNewPlayerGiftModule>();
    modules->AddComponent<NetExchangeCodeModule>();
    modules->AddComponent<NetMatchTeamModule>();
    modules->AddComponent<NetPlayerInfoModule>();
    // The advertising facade and the desktop provider live as long as the network object.
    a.root->AddComponent<ADController>();
    a.root->AddComponent<DesktopADModule>();
    // The login module sits on the child entity and is created after the manager, so the link can
    // only be made at this point.
    a.manager->loginModule = a.login;
    // Last: waking, it initialises everything above in three passes.
    a.root->AddComponent<Actor>();
    return a;
}

// Does nothing without a root. As a step apart from Build, it lets the caller still adjust the
// client, the manager or the modules before they wake.
void ClientNetworkAssembly::Activate() {
    if (root) root->SetActive(true);
}

}  // namespace game
