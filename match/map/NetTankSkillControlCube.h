#pragma once
// The teaching cube of the training levels: driving through it finishes,
// locks or unlocks one cooldown of the tank (its fire cooldown or one of its
// skill cooldowns). A lock keeps the cooldown reporting itself disabled until
// a cube with `activate` set removes the locks.
#include <cstdint>

#include "framework/core/TEngineBehaviour.h"
#include "framework/tools/SimpleTimeCD.h"

namespace game {

class NetTankSkillControlCube : public TEngineBehaviour {
public:
    enum class SkillType : int32_t {
        Fire = 0,
        Skill1 = 1,
        Skill2 = 2,
    };

    // What the cube does to the cooldown that `type` picks on the tank.
    void ControlCD(SimpleTimeCD& cd) const;

    SkillType type = SkillType::Fire;
    bool activate = false;
    bool finishCD = false;
};

}  // namespace game
