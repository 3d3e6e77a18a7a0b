#pragma once
// The E8's hull: a plain tank without a skill, set apart by its turret.
#include "combat/bodies/NetTankBody.h"

namespace game {

class E8Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E8; }
};

}  // namespace game
