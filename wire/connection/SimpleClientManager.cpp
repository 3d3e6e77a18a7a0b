/*
 * Brings a dropped client back from the frame update: the disconnect event raises a flag, Update
 * adds up the actor's time while it is raised, and a connect event lowers it again.
 */
#include "wire/connection/SimpleClientManager.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void SimpleClientManager::InitComponent() {
    ObjectInActor::InitComponent();
    client = entity().GetComponent<BaseClient>();
    if (const auto& log = DLogModule()) log->L("简单客户端管理器已启动");
    BaseClient* c = client.get();
    if (!c) return;
    disconnectSub_ = c->onDisconnect.Subscribe([this] {
        if (const auto& log = DLogDetail()) log->L("简单客户端断开链接");
        waitToReconnect = true;
    });
    connectSub_ = c->onConnect.Subscribe([this] {
        if (const auto& log = DLogDetail()) log->L("简单客户端已连接");
        waitToReconnect = false;
    });
}

void SimpleClientManager::Update() {
    if (!waitToReconnect) return;
    Actor* a = actor.get();
    // Without an actor nothing is added, so the wait does not advance.
    t += a ? a->DeltaTime() : 0.0f;
    if (t < INTERVAL) return;
    t = 0.0f;
    // Lowered before connecting, so one disconnect gives one attempt; the next needs another
    // disconnect event.
    waitToReconnect = false;
    if (BaseClient* c = client.get()) c->Connect();
}

void SimpleClientManager::OnDestroy() {
    connectSub_ = {};
    disconnectSub_ = {};
    ObjectInActor::OnDestroy();
}

void RegisterSimpleClientManagerTypes() {
    engine::ComponentRegistry::Register<SimpleClientManager>("SimpleClientManager");
}

}  // namespace game
