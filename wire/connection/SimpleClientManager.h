#pragma once
// A minimal stand-in for the connection manager, for a client without
// login: it reconnects 1 s of game time after each disconnect (so never
// while the game's time is stopped). No template carries it by default.
#include "wire/net/BaseClient.h"
#include "engine/core/Event.h"
#include "framework/core/ObjectInActor.h"

namespace game {

class SimpleClientManager : public ObjectInActor {
public:
    static constexpr float INTERVAL = 1.0f;

    engine::Handle<BaseClient> client;
    bool waitToReconnect = false;
    float t = 0.0f;

    void InitComponent() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Subscription connectSub_;
    engine::Subscription disconnectSub_;
};

}  // namespace game
