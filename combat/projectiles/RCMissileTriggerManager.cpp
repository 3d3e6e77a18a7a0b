#include "combat/projectiles/RCMissileTriggerManager.h"

#include <algorithm>
#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// The manager and its event belong to the world, so a server and its clients
// in one process each deliver to their own missiles.
using ManagerOfWorld = engine::WorldLocal<engine::Handle<RCMissileTriggerManager>>;
using CommandEventOfWorld = engine::WorldLocal<engine::Event<const RemoteMissileControlCommand&>>;

}  // namespace

RCMissileTriggerManager* RCMissileTriggerManager::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    const engine::Handle<RCMissileTriggerManager>* manager = world ? ManagerOfWorld::Find(*world) : nullptr;
    return manager ? manager->get() : nullptr;
}

engine::Event<const RemoteMissileControlCommand&>& RCMissileTriggerManager::OnMissileControlCommand() {
    return OnMissileControlCommand(engine::World::Current());
}

engine::Event<const RemoteMissileControlCommand&>& RCMissileTriggerManager::OnMissileControlCommand(
    engine::World& world) {
    return CommandEventOfWorld::In(world);
}

void RCMissileTriggerManager::Awake() { ManagerOfWorld::In(entity().world()) = this; }

void RCMissileTriggerManager::OnDestroy() {
    auto& manager = ManagerOfWorld::In(entity().world());
    if (manager.get() == this) manager.Reset();
}

void RCMissileTriggerManager::SetRCTriggerCommand(const engine::Vector3& targetPos, int32_t frame,
                                                  NetTankBody* tankBody) {
    // The point comes from a skill command off the wire: no missile is sent nowhere.
    if (!std::isfinite(targetPos.x) || !std::isfinite(targetPos.y) || !std::isfinite(targetPos.z)) {
        if (const auto& log = DLogError()) log->L("遥控导弹的目标点不是有限数，已丢弃");
        return;
    }
    std::unique_ptr<RemoteMissileControlCommand> record;
    if (recyclePool_.empty()) {
        record = std::make_unique<RemoteMissileControlCommand>();
    } else {
        record = std::move(recyclePool_.front());
        recyclePool_.pop_front();
    }
    record->targetPos = targetPos;
    record->frame = frame;
    record->tankBody = tankBody;
    // The newest order's frame, but never earlier than an order still
    // waiting: no order goes out before its own frame.
    triggerFrame = pool_.empty() ? frame : std::max(triggerFrame, frame);
    pool_.push_back(std::move(record));
}

void RCMissileTriggerManager::MFixedUpdate() {
    if (pool_.empty() || NetFrame::CurrentFrame() < triggerFrame) return;
    std::unique_ptr<RemoteMissileControlCommand> record = std::move(pool_.front());
    pool_.pop_front();
    OnMissileControlCommand(entity().world()).Invoke(*record);
    record->tankBody.Reset();
    recyclePool_.push_back(std::move(record));
}

void RegisterRCMissileTriggerManagerTypes() {
    engine::ComponentRegistry::Register<RCMissileTriggerManager>("RCMissileTriggerManager");
}

}  // namespace game
