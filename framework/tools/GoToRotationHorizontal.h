#pragma once
// A GoToRotation that can end level: with keepHorizontal the goal is the
// target's heading alone (its forward flattened onto the ground plane), so a
// part flying back from a slope sits upright. Without it, a plain GoToRotation.
// Templates set "keepHorizontal".
#include "framework/tools/GoToRotation.h"

namespace game {

class GoToRotationHorizontal : public GoToRotation {
public:
    void SetHorizontalMode(bool h) { keepHorizontal = h; }
    void LateUpdate() override;

    bool keepHorizontal = false;
};

}  // namespace game
