#include "presentation/hud/PingText.h"

#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkManager.h"

namespace game {
namespace {

const auto kRegistered = engine::ComponentRegistry::Register<PingText>("PingText");

// Only a peer that is a network client and no server measures a real delay.
const netcode::NetworkClient* PureClient() {
    const netcode::NetworkManager* manager = netcode::NetworkManager::singleton();
    if (!manager || !TankNetWorkManager::SharedManager()) return nullptr;
    if (manager->isServerActive() || !manager->isClientActive()) return nullptr;
    return &manager->client();
}

}  // namespace

std::string PingText::PingString(float rttSeconds) {
    const float ms = rttSeconds * 1000.0f;
    int whole = 0;
    if (ms > 0) whole = ms < static_cast<float>(std::numeric_limits<int>::max()) ? static_cast<int>(ms) : std::numeric_limits<int>::max();
    return std::to_string(whole) + "ms";
}

void PingText::Start() {
    pingText = GetComponent<engine::Text>();
    if (engine::Text* t = pingText.get()) t->SetText(std::to_string(kFirstPing) + "ms");
    StartCoroutine(CallRTT());
}

engine::Routine PingText::CallRTT() {
    for (;;) {
        co_await engine::WaitForSeconds{callRTTInterval};
        const netcode::NetworkClient* client = PureClient();
        if (client && pingText) pingText->SetText(PingString(client->rtt()));
    }
}

}  // namespace game
