/*
 * Adds up unscaled frame time and sends a heartbeat whenever the sum passes the interval.
 */
#include "account/modules/NetHeartBeatModule.h"

#include "wire/net/Msg.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void NetHeartBeatModule::Update() {
    t += engine::Time::unscaledDeltaTime();
    if (t > HEART_BEAT_INTERVAL) {
        // Starting from zero drops the overshoot, so one frame of 185 s after a stall sends a
        // single heartbeat and not three.
        t = 0.0f;
        SendHeartBeat();
    }
}

void NetHeartBeatModule::SendHeartBeat() { Send(Msg::HEARTBEAT); }

void RegisterNetHeartBeatModuleTypes() {
    engine::ComponentRegistry::Register<NetHeartBeatModule>("NetHeartBeatModule");
}

}  // namespace game
