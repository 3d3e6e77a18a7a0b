#pragma once
// The E3's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E3Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E3; }
};

}  // namespace game
