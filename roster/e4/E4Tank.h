#pragma once
// The E4's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E4Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E4; }
};

}  // namespace game
