#include "account/connection/ConnectionEventHooks.h"

#include <utility>

#include "account/connection/TNetworkManager.h"
#include "framework/core/ConnectionEvents.h"

namespace game {

void RegisterConnectionEventHooks() {
    using Listener = ConnectionEvents::Listener;
    ConnectionEvents::Register({
        .netWorkStateChanged =
            [](ConnectionEvents::ReachabilityListener listener) {
                return TNetworkManager::onNetWorkStateChanged().Subscribe(std::move(listener));
            },
        .connected = [](Listener listener) { return TNetworkManager::onConnected().Subscribe(std::move(listener)); },
        .disconnected =
            [](Listener listener) { return TNetworkManager::onDisconnected().Subscribe(std::move(listener)); },
        .login = [](Listener listener) { return TNetworkManager::onLogin().Subscribe(std::move(listener)); },
    });
}

namespace {
// Called from a static object: every program links this layer whole-archive,
// which is what keeps the component registrations too, so the hooks are in
// place before the first world runs.
const bool kHooksRegistered = (RegisterConnectionEventHooks(), true);
}  // namespace

}  // namespace game
