#pragma once
// The E10's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E10Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E10; }
};

}  // namespace game
