/*
 * Gives a control source its tank and tells it whether it may act: Activated joins the component's
 * own enabled state with its world's gate, and TankBody caches the tank together with its skill
 * views.
 */
#include "combat/controllers/BaseTankController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"

namespace game {
namespace {

struct TankControllerGate {
    bool open = true;
};

}  // namespace

bool& BaseTankController::tankControllerTrigger(engine::World& world) {
    // Handed out by reference, so an assignment by the caller switches the gate for every
    // controller in that world.
    return engine::WorldLocal<TankControllerGate>::In(world).open;
}

bool& BaseTankController::tankControllerTrigger() { return tankControllerTrigger(engine::World::Current()); }

bool BaseTankController::Activated() const { return enabled() && tankControllerTrigger(entity().world()); }

NetTankBody* BaseTankController::TankBody() {
    if (NetTankBody* tank = baseTankBody.get()) return tank;
    NetTankBody* tank = GetComponent<NetTankBody>();
    baseTankBody = tank;
    // A cast of null gives null, so a failed lookup also clears the flags and handles left from an
    // earlier tank.
    auto* one = dynamic_cast<SingleSkillTankBody*>(tank);
    auto* two = dynamic_cast<SkillTankBody*>(tank);
    isSingleSkillTankbody = one != nullptr;
    singleSkillTankBody = one;
    isSkillTankBody = two != nullptr;
    skillTankBody = two;
    return tank;
}

}  // namespace game
