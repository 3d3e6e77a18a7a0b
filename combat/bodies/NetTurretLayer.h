#pragma once
// The fire path of a tank body: how its turret reaches the network.
#include "combat/bodies/BaseTankBody.h"

namespace game {

class NetTurretLayer : public BaseTankBody {};

}  // namespace game
