#pragma once
// The E7's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E7Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E7; }
};

}  // namespace game
