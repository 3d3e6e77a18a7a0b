#pragma once
// The E6's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E6Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E6; }
};

}  // namespace game
