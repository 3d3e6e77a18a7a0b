#pragma once
// The E9's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E9Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E9; }
};

}  // namespace game
