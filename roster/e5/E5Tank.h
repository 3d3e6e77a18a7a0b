#pragma once
// The E5's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E5Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E5; }
};

}  // namespace game
