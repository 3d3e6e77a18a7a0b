#include "combat/bodies/NetClientModule.h"

#include <string>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "netcode/roles/NetworkClient.h"

namespace game {
namespace {

struct LocalPlayerDeath {
    engine::Event<> event;
    engine::Subscription answer;  // the local player's camp object, first of the listeners
};

}  // namespace

NetClientModule& NetClientModule::Singleton() { return engine::WorldLocal<NetClientModule>::Current(); }

engine::Event<>& NetClientModule::onLocalPlayerDeath(engine::World& world) {
    LocalPlayerDeath& death = engine::WorldLocal<LocalPlayerDeath>::In(world);
    // Subscribed at the event's first use in the world, so it answers before
    // any other listener; the world owns both, so the reference stays good.
    if (!death.answer.active()) {
        death.answer = death.event.Subscribe([&world] {
            if (auto* lo = dynamic_cast<BaseLifeObject*>(BaseCampObject::localCampObject(world)))
                lo->SendDeadEvent(DeadType::DamageDead);
        });
    }
    return death.event;
}

engine::Event<>& NetClientModule::onLocalPlayerDeath() { return onLocalPlayerDeath(engine::World::Current()); }

void NetClientModule::SyncFrame(int32_t f) {
    auto* client = engine::World::Current().FindService<netcode::NetworkClient>();
    if (!client || !client->isConnected()) {
        if (const auto& log = DLogWarning()) log->L("同步帧时未连接服务器，帧 " + std::to_string(f) + " 未上报");
        return;
    }
    client->Send(NetFrameInfo{f}, netcode::Channels::Reliable);
}

void NetClientModule::OnRevive(const ReviveNetWorkInfo& info) {
    engine::World& world = engine::World::Current();
    onLocalPlayerDeath(world).Invoke();
    if (const auto& show = CombatHooks::Registry().showReviveCountdown)
        show(world, kReviveTextKey, static_cast<float>(info.reviveInSeconds));
}

void NetClientModule::print(std::string_view text) { engine::Debug::Log(text); }

}  // namespace game
