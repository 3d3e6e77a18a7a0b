#pragma once
// The account-server connection's lifecycle as the rest of the game hears
// it: reachability once at start, each connection, each drop and each
// successful login, all raised on the main thread. Only the events stand
// here so far; the connection manager that raises them (reconnect,
// heartbeat, gate list) comes with the connection lifecycle. Each running
// game (engine world) has its own connection, so each has its own events.
#include "engine/app/Application.h"
#include "engine/core/Event.h"
#include "engine/core/WorldLocal.h"

namespace game {

class TNetworkManager {
public:
    // The device's reachability when the manager wakes.
    static engine::Event<engine::NetworkReachability>& onNetWorkStateChanged() {
        return engine::WorldLocal<engine::Event<engine::NetworkReachability>, struct NetWorkStateChangedTag>::Current();
    }
    // After the automatic login request and before the modules' after-connect step.
    static engine::Event<>& onConnected() {
        return engine::WorldLocal<engine::Event<>, struct ConnectedTag>::Current();
    }
    // After the reconnect was scheduled and the logged-in flag cleared.
    static engine::Event<>& onDisconnected() {
        return engine::WorldLocal<engine::Event<>, struct DisconnectedTag>::Current();
    }
    // After the logged-in flag is set and before the modules' after-login calls;
    // the player document is loaded by then.
    static engine::Event<>& onLogin() {
        return engine::WorldLocal<engine::Event<>, struct LoginTag>::Current();
    }
};

}  // namespace game
