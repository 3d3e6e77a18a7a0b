/*
 * Connects the framework's ConnectionEvents to TNetworkManager through four subscribing functions,
 * so the framework needs no knowledge of this layer.
 */
#include "wire/connection/ConnectionEventHooks.h"

#include <utility>

#include "wire/connection/TNetworkManager.h"
#include "framework/core/ConnectionEvents.h"

namespace game {

void RegisterConnectionEventHooks() {
    using Listener = ConnectionEvents::Listener;
    // Designated initializers must keep the order in which the struct declares its members.
    ConnectionEvents::Register({
        .netWorkStateChanged =
            [](ConnectionEvents::ReachabilityListener listener) {
                // Subscribe's result is handed back, so the subscription belongs to the caller.
                return TNetworkManager::onNetWorkStateChanged().Subscribe(std::move(listener));
            },
        .connected = [](Listener listener) { return TNetworkManager::onConnected().Subscribe(std::move(listener)); },
        .disconnected =
            [](Listener listener) { return TNetworkManager::onDisconnected().Subscribe(std::move(listener)); },
        .login = [](Listener listener) { return TNetworkManager::onLogin().Subscribe(std::move(listener)); },
    });
}

}  // namespace game
