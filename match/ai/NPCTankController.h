#pragma once
// The state-machine AI of a tank. Only its presence matters so far: a level
// enemy that carries it keeps it and gets no behaviour-tree controller.
#include "combat/controllers/BaseTankController.h"

namespace game {

class NPCTankController : public BaseTankController {};

}  // namespace game
