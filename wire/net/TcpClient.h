#pragma once
#include <string>

#include "wire/net/BaseClient.h"

namespace engine {
class World;
}

namespace game {

// The client over TCP: the gate address (set on the template, then by the
// gate-address setter from the cached gate list) and the first connect,
// made in the actor's last initialisation pass unless autoConnect is off.
class TcpClient : public BaseClient {
public:
    std::string ip;  // host name or numeric address of the gate
    int port = 0;
    bool autoConnect = true;

    // The account server a program names (its command line), taken by a
    // client whose template carries no address of its own (ip empty). None
    // until a program sets one: the shipped scenes then stay offline.
    struct Address {
        std::string host;
        int port = 0;
    };
    static void SetWorldAddress(engine::World& world, Address address);
    static const Address* WorldAddress(engine::World& world);

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    // A new ip or port takes effect at the next Connect.
    void Connect() override;
    void Disconnect() override;
};

}  // namespace game
