#pragma once
// The battle scene's queue of remote-control orders for homing missiles. A
// tank's remote-control skill queues an order on every peer with the frame
// at which it takes effect; every peer hands the orders to the missiles in
// the same physics steps, so all peers retarget the same missiles alike.
//
// The queue waits for the frame of the newest order before it hands out
// any: two orders queued close together are delivered one physics step
// apart once the later one's frame has come. The remote-control tank
// relies on that rhythm. An order stamped earlier than one still waiting
// waits with it, so no order goes out before its own frame.
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseBehaviour.h"

namespace engine {
class World;
}

namespace game {

class NetTankBody;

// Which orders a homing missile obeys.
enum class RCMissileControllerType : int32_t {
    None = 0,
    OnlySelf = 1,  // its own shooter's
    Ally = 2,      // a tank of the shooter's team (never team 0)
    All = 3,
};

struct RemoteMissileControlCommand {
    engine::Vector3 targetPos;
    int32_t frame = 0;
    engine::Handle<NetTankBody> tankBody;  // who gave the order
};

class RCMissileTriggerManager : public BaseBehaviour {
public:
    // The manager of the running scene; null when there is none.
    static RCMissileTriggerManager* instance();
    // Raised with each order as it is delivered; homing missiles listen. Of
    // the current world (one must be current) or of the given one.
    static engine::Event<const RemoteMissileControlCommand&>& OnMissileControlCommand();
    static engine::Event<const RemoteMissileControlCommand&>& OnMissileControlCommand(engine::World& world);

    // Queues an order for frame on this peer; a point that is not finite is refused, logged.
    void SetRCTriggerCommand(const engine::Vector3& targetPos, int32_t frame, NetTankBody* tankBody);

    int32_t triggerFrame = -100;  // the frame the waiting orders wait for
    size_t pendingCount() const { return pool_.size(); }

    void Awake() override;
    void OnDestroy() override;
    void MFixedUpdate() override;

private:
    std::deque<std::unique_ptr<RemoteMissileControlCommand>> pool_;
    std::deque<std::unique_ptr<RemoteMissileControlCommand>> recyclePool_;
};

}  // namespace game
