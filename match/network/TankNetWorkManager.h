#pragma once
// The battle network manager: the networking package's manager with the
// game's own message handlers, registered as each role starts so they are
// in place before the first message can arrive.
#include "netcode/roles/NetworkManager.h"

namespace game {

class TankNetWorkManager : public netcode::NetworkManager {
public:
    // The package's manager when it is this one, else none.
    static TankNetWorkManager* SharedManager();

    // The server takes the clients' frame reports.
    void OnStartServer() override;
    // The client takes the revive countdown.
    void OnStartClient() override;
};

}  // namespace game
