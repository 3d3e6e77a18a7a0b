#pragma once
// The base of the AI controllers of a tank (the state machine and the
// behaviour tree). It adds nothing: its presence marks a tank as driven by
// an AI, so the enemy setter adds no behaviour-tree controller to it.
#include "combat/controllers/BaseTankController.h"

namespace game {

class NPCTankController : public BaseTankController {};

}  // namespace game
