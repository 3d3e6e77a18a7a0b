#include "combat/bodies/NetClientModule.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "netcode/roles/NetworkClient.h"
#include "presentation/hud/GameInfoText.h"

namespace game {

NetClientModule& NetClientModule::Singleton() {
    static NetClientModule module;
    return module;
}

engine::Event<>& NetClientModule::onLocalPlayerDeath() {
    static engine::Event<> event;
    return event;
}

void NetClientModule::SyncFrame(int32_t f) {
    auto* client = engine::World::Current().FindService<netcode::NetworkClient>();
    if (!client || !client->isConnected()) {
        if (const auto& log = DLogWarning()) log->L("同步帧时未连接服务器，帧 " + std::to_string(f) + " 未上报");
        return;
    }
    client->Send(NetFrameInfo{f}, netcode::Channels::Reliable);
}

void NetClientModule::OnRevive(const ReviveNetWorkInfo& info) {
    onLocalPlayerDeath().Invoke();
    if (GameInfoText* text = GameInfoText::instance())
        text->SetPopUpTextLastTime(kReviveTextKey, static_cast<float>(info.reviveInSeconds));
}

void NetClientModule::print(std::string_view text) { engine::Debug::Log(text); }

}  // namespace game
