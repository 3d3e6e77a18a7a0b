#pragma once
// The E9's tank-destroyer turret with the plain shot.
#include "roster/common/BaseTankDestroyerTurret.h"

namespace game {

class E9Turret : public BaseTankDestroyerTurret {};

}  // namespace game
