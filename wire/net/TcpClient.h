#pragma once
#include <string>

#include "wire/net/BaseClient.h"

namespace game {

// The client over TCP: the gate address (set on the template, then by the
// gate-address setter from the cached gate list) and the first connect,
// made in the actor's last initialisation pass unless autoConnect is off.
class TcpClient : public BaseClient {
public:
    std::string ip;  // host name or numeric address of the gate
    int port = 0;
    bool autoConnect = true;

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    // A new ip or port takes effect at the next Connect.
    void Connect() override;
    void Disconnect() override;
};

}  // namespace game
