/*
 * Shows the network delay through a coroutine that Start launches and that loops without end. Each
 * round looks the client up afresh, turns its rtt in seconds into text with PingString and writes
 * it, or leaves the text alone when PureClient finds no suitable client.
 */
#include "presentation/hud/PingText.h"

#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkClient.h"
#include "engine/core/World.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// Only a peer that is a network client and no server measures a real delay.
const netcode::NetworkClient* PureClient(engine::World& world) {
    if (!TankNetWorkManager::SharedManager()) return nullptr;
    const auto* server = world.FindService<netcode::NetworkServer>();
    const auto* client = world.FindService<netcode::NetworkClient>();
    // A host runs both roles, so an active server rules the peer out even when its client is
    // active too.
    if ((server && server->active()) || !client || !client->active()) return nullptr;
    return client;
}

}  // namespace

std::string PingText::PingString(float rttSeconds) {
    const float ms = rttSeconds * 1000.0f;
    int whole = 0;
    // The bounds keep the cast to int defined: zero, negative and NaN values give 0, and huge ones
    // stop at the largest int.
    if (ms > 0)
        whole = ms < static_cast<float>(std::numeric_limits<int>::max()) ? static_cast<int>(ms)
                                                                         : std::numeric_limits<int>::max();
    return std::to_string(whole) + "ms";
}

void PingText::Start() {
    pingText = GetComponent<engine::Text>();
    if (engine::Text* t = pingText.get()) t->SetText(std::to_string(kFirstPing) + "ms");
    StartCoroutine(CallRTT());
}

engine::Routine PingText::CallRTT() {
    for (;;) {
        // The wait comes first, so the starting text stays up for at least one interval.
        co_await engine::WaitForSeconds{callRTTInterval};
        const netcode::NetworkClient* client = PureClient(entity().world());
        if (client && pingText) pingText->SetText(PingString(client->rtt()));
    }
}

void RegisterPingTextTypes() { engine::ComponentRegistry::Register<PingText>("PingText"); }

}  // namespace game
