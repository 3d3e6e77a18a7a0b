#pragma once
// The conditions of the AI behaviour tree. Each reads (and some consume)
// the blackboard of its controller.
#include "match/ai/BTObject.h"

namespace game {

// The target is still in the turret's view and alive, or a new one is in
// view; a target lost is remembered as the last target where it was.
class BTIfFoundEnemy : public BTCondition {
public:
    bool ConditionCheck() override;
};

// Damage was taken since the last test (the flag is consumed by every test).
class BTIfGotDamage : public BTCondition {
public:
    bool ConditionCheck() override;
};

// A hostile launch was heard; a continue node that passes on it forgets it.
class BTIfHearFire : public BTCondition {
public:
    bool ConditionCheck() override;
};

class BTIfLastTargetNotNull : public BTCondition {
public:
    bool ConditionCheck() override;
};

class BTIfTankFinishedCD : public BTCondition {
public:
    bool ConditionCheck() override;
};

// The tank's health is below `fraction` of its maximum.
class BTIfHealthBelow : public BTCondition {
public:
    bool ConditionCheck() override;

    float fraction = 0.4f;  // template data
};

// The tank cannot be hurt now (the spawn and revive protection).
class BTIfInvincible : public BTCondition {
public:
    bool ConditionCheck() override;
};

// The level's bonus cube is still there to take; its place goes on the
// blackboard (bonusCubePosition) for BTMoveTo.
class BTIfBonusCubeLeft : public BTCondition {
public:
    bool ConditionCheck() override;
};

}  // namespace game
