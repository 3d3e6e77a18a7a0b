#pragma once
// The local player's fire input: a tap on the battlefield aims and fires the
// turret it sits on. It is added to the turret when the tank starts as the
// local player's.
#include "combat/controllers/BaseTurretController.h"

namespace game {

class TapTurretController : public BaseTurretController {};

}  // namespace game
