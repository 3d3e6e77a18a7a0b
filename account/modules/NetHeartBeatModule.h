#pragma once
// Sends the heartbeat (message 60) every minute of unscaled time, counted
// from the moment the module exists and whether or not the client is
// connected (a heartbeat sent while disconnected is dropped by the
// connection). The game's time scale never delays it.
#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

class NetHeartBeatModule : public ClientMsgHandler {
public:
    static constexpr float HEART_BEAT_INTERVAL = 60.0f;

    float t = 0.0f;  // unscaled seconds since the last heartbeat

    void Update() override;
    void SendHeartBeat();
};

}  // namespace game
