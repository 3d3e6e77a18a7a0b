#pragma once
// The account-server connection's lifecycle as the rest of the game hears
// it: reachability once at start, each connection, each drop and each
// successful login, all raised on the main thread. Only the events stand
// here so far; the connection manager that raises them (reconnect,
// heartbeat, gate list) comes with the connection lifecycle.
#include "engine/app/Application.h"
#include "engine/core/Event.h"

namespace game {

class TNetworkManager {
public:
    // The device's reachability when the manager wakes.
    static engine::Event<engine::NetworkReachability>& onNetWorkStateChanged() {
        static engine::Event<engine::NetworkReachability> event;
        return event;
    }
    // After the automatic login request and before the modules' after-connect step.
    static engine::Event<>& onConnected() {
        static engine::Event<> event;
        return event;
    }
    // After the reconnect was scheduled and the logged-in flag cleared.
    static engine::Event<>& onDisconnected() {
        static engine::Event<> event;
        return event;
    }
    // After the logged-in flag is set and before the modules' after-login calls;
    // the player document is loaded by then.
    static engine::Event<>& onLogin() {
        static engine::Event<> event;
        return event;
    }
};

}  // namespace game
