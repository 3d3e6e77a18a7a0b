#pragma once
// The teaching cube of the training levels: a tank of the player's team
// (team 0) that drives through it gets one cooldown finished, locked or
// unlocked (its fire cooldown or one of its skill cooldowns). A lock keeps
// the cooldown reporting itself disabled, so the weapon or skill cannot be
// used until a cube with `activate` set removes the locks. Enemy tanks and
// tanks without the chosen cooldown are left alone.
#include <cstdint>

#include "framework/tools/SimpleTimeCD.h"
#include "match/map/NetTankEnterDetector.h"

namespace game {

class NetTankSkillControlCube : public NetTankEnterDetector {
public:
    enum class SkillType : int32_t {
        Fire = 0,
        Skill1 = 1,
        Skill2 = 2,
    };

    void OnTankEnter(NetTankBody& tank) override;
    // The cooldown that `type` picks on the tank; none when it has none.
    SimpleTimeCD* ChosenCD(NetTankBody& tank) const;
    // What the cube does to the cooldown that `type` picks on the tank.
    void ControlCD(SimpleTimeCD& cd) const;

    SkillType type = SkillType::Fire;
    bool activate = false;
    bool finishCD = false;
};

}  // namespace game
