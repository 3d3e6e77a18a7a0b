#pragma once
// The E101's hull: a plain tank without a skill; its health strip also
// shows the rail gun's charge.
#include <string>

#include "combat/bodies/NetTankBody.h"

namespace game {

class E101Tank : public NetTankBody {
public:
    TankType tankType() const override { return TankType::E101; }
    std::string HasSpecialHPUI() const override { return "HealthStrip3D_E101"; }
};

}  // namespace game
