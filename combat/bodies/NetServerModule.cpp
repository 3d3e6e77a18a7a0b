#include "combat/bodies/NetServerModule.h"

#include "combat/bodies/NetFrame.h"

namespace game {

NetServerModule& NetServerModule::Singleton() {
    static NetServerModule module;
    return module;
}

void NetServerModule::OnSyncFrame(netcode::NetworkConnection& connection, const NetFrameInfo& info) {
    if (NetFrame* frame = NetFrame::instance()) frame->OnGotClientSyncMsg(connection, info);
}

}  // namespace game
