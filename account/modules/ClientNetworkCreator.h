#pragma once
// Puts the client network object ("System/ClientNetwork") into the world
// once, from the start scene, and keeps it across scene loads: every scene
// after the start one talks to the account server through it. A world with
// no account server address (TcpClient::SetWorldAddress) gets none, so the
// stand-alone client stays offline.
#include <string_view>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ClientNetworkCreator : public TEngineBehaviour {
public:
    static constexpr std::string_view kTemplatePath = "System/ClientNetwork";

    // The network object of the world; none before a creator made it.
    static engine::Entity* Network(engine::World& world);

    void Awake() override;
};

}  // namespace game
