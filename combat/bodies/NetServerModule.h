#pragma once
// The server side of the battle link's own messages: it takes each client's
// report of the frame it adopted to the frame clock. It holds no state; one
// exists per world (one world is one running game).
#include "combat/net/NetFrameInfo.h"
#include "framework/core/TObject.h"

namespace netcode {
class NetworkConnection;
class NetworkServer;
}  // namespace netcode

namespace game {

class NetServerModule : public TObject {
public:
    // The current world's, made on first use.
    static NetServerModule& Singleton();

    // A report that arrives while the current world has no frame clock is dropped.
    void OnSyncFrame(netcode::NetworkConnection& connection, const NetFrameInfo& info);

    // Makes OnSyncFrame the server's handler of the clients' frame reports.
    // Every server that hosts a frame clock needs it once its role starts:
    // the clients' clocks report each frame they adopt.
    static void RegisterHandlers(netcode::NetworkServer& server);
};

}  // namespace game
