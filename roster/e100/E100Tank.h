#pragma once
// The E100's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E100Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E100; }
};

}  // namespace game
