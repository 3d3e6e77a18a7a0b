/*
 * Opens a stand-alone level by running a server on this machine, or by switching the scene of one
 * that already runs.
 */
#include "match/network/StandaloneStart.h"

#include <exception>

#include "framework/core/DLoger.h"
#include "framework/core/ExceptionText.h"
#include "match/network/TankNetWorkManager.h"

namespace game {

void ApiStartClient_Standalone(TankNetWorkManager& manager, const std::string& sceneName) {
    // A running server keeps its port; only the scene changes.
    if (manager.isServerActive()) {
        manager.ServerChangeScene(sceneName);
        return;
    }
    if (manager.isClientActive()) DLoger::LError("当前已开启服务器或客户端");
    manager.SetNetworkPort(kStandalonePort);
    // Set before StartServer, so the server has its scene from the first try.
    manager.onlineScene = sceneName;
    for (int tries = 0; tries < kStandalonePortTries; ++tries) {
        try {
            manager.StartServer();
            return;
        } catch (const std::exception& e) {
            if (const auto& log = DLoger::S()) log->L(ExceptionText(e));
            // A failed start moves on by one port: the first try uses kStandalonePort, the second
            // kStandalonePort + 1. The error below is reached only when all tries have thrown.
            manager.SetNetworkPort(static_cast<uint16_t>(manager.networkPort() + 1));
        }
    }
    DLoger::LError("无法开启单机服务器:" + sceneName);
}

}  // namespace game
