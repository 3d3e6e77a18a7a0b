#include "presentation/input/JoyStickController.h"

#include <cmath>

#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"

namespace game {

void JoyStickController::OnSwipeEnd(const engine::Vector2& startPos, const engine::Vector2& endPos) {
    if (!Activated() || !TankBody()) return;
    const engine::Vector2 d = endPos - startPos;
    if (std::fabs(d.y) <= std::fabs(d.x)) return;
    if (d.y > 0) {
        if (SingleSkillTankBody* tank = singleSkillTankBody.get()) tank->ActivateFirstSkill(startPos);
    } else if (SkillTankBody* tank = skillTankBody.get()) {
        tank->ActivateSecondSkill(startPos);
    }
}

}  // namespace game
