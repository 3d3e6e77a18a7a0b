#pragma once
// The client network object put together in code, for programs and tests
// that run without the scene's template: the TCP client to one account
// server, the dispatcher and its binder, the connection manager logging in
// by itself after every connection, the daily refresh beside it, and the
// login and heartbeat modules on a child. Built inactive, so the caller can
// adjust it before Activate runs the actor's three passes.
#include <string>

#include "engine/core/Entity.h"

namespace game {

class NetPlayerLoginModule;
class TNetworkManager;
class TcpClient;

struct ClientNetworkAssembly {
    engine::Entity* root = nullptr;
    TcpClient* client = nullptr;
    TNetworkManager* manager = nullptr;
    NetPlayerLoginModule* login = nullptr;

    // In the given world, inactive until Activate.
    static ClientNetworkAssembly Build(engine::World& world, const std::string& host, int port);
    void Activate();
};

}  // namespace game
