#pragma once
// The account connection's lifecycle as the framework hears it:
// reachability, each connection, each drop and each login. The connection
// lives in the account layer above the framework, so that layer registers,
// once per process, how to subscribe to each of its events. Until it has,
// a subscription is empty and nothing is heard.
#include <functional>

#include "engine/app/Application.h"
#include "engine/core/Event.h"

namespace game {

class ConnectionEvents {
public:
    using ReachabilityListener = std::function<void(engine::NetworkReachability)>;
    using Listener = std::function<void()>;

    struct Source {
        std::function<engine::Subscription(ReachabilityListener)> netWorkStateChanged;
        std::function<engine::Subscription(Listener)> connected;
        std::function<engine::Subscription(Listener)> disconnected;
        std::function<engine::Subscription(Listener)> login;
    };

    static void Register(Source source);

    [[nodiscard]] static engine::Subscription OnNetWorkStateChanged(ReachabilityListener listener);
    [[nodiscard]] static engine::Subscription OnConnected(Listener listener);
    [[nodiscard]] static engine::Subscription OnDisconnected(Listener listener);
    // After a successful login, before the extra login steps run.
    [[nodiscard]] static engine::Subscription OnLogin(Listener listener);
};

}  // namespace game
