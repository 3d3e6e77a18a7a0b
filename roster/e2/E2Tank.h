#pragma once
// The E2's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E2Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E2; }
};

}  // namespace game
