#include "combat/controllers/BaseTankController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Entity.h"

namespace game {

NetTankBody* BaseTankController::TankBody() {
    if (NetTankBody* tank = baseTankBody.get()) return tank;
    NetTankBody* tank = GetComponent<NetTankBody>();
    baseTankBody = tank;
    auto* one = dynamic_cast<SingleSkillTankBody*>(tank);
    auto* two = dynamic_cast<SkillTankBody*>(tank);
    isSingleSkillTankbody = one != nullptr;
    singleSkillTankBody = one;
    isSkillTankBody = two != nullptr;
    skillTankBody = two;
    return tank;
}

}  // namespace game
