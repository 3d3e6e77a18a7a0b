#pragma once
// The base of the game's ordinary behaviours: a managed-update object of
// weight 0 (subclasses may weigh in differently) with delayed actions in game
// or real time.
#include "framework/core/BeManageredBehaviour.h"
#include "framework/core/DelayedActions.h"

namespace game {

class BaseBehaviour : public BeManageredBehaviour, public DelayedActions<BaseBehaviour> {
public:
    int32_t ExcuteWeight() const override { return 0; }
};

}  // namespace game
