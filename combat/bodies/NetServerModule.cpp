/*
 * Takes the clients' frame reports from the network server to the frame clock. RegisterHandlers
 * installs a handler that looks up the module when a message arrives, so the report goes to the
 * world current at that moment.
 */
#include "combat/bodies/NetServerModule.h"

#include "combat/bodies/NetFrame.h"
#include "engine/core/WorldLocal.h"
#include "netcode/roles/NetworkServer.h"

namespace game {

NetServerModule& NetServerModule::Singleton() { return engine::WorldLocal<NetServerModule>::Current(); }

void NetServerModule::OnSyncFrame(netcode::NetworkConnection& connection, const NetFrameInfo& info) {
    if (NetFrame* frame = NetFrame::instance()) frame->OnGotClientSyncMsg(connection, info);
}

void NetServerModule::RegisterHandlers(netcode::NetworkServer& server) {
    server.RegisterHandler<NetFrameInfo>([](netcode::NetworkConnection& connection, const NetFrameInfo& info) {
        Singleton().OnSyncFrame(connection, info);
    });
}

}  // namespace game
