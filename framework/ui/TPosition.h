#pragma once
// Moves its entity, in local space unless useWorldPos.
#include "engine/math/Vector3.h"
#include "framework/ui/TBase.h"

namespace game {

class TPosition : public TBase {
public:
    engine::Vector3 from;
    engine::Vector3 to;
    bool useWorldPos = false;

    void SetTrans(float p) override;
    // Both ends at the current local position.
    void GetCurrentPosAsTo();
};

}  // namespace game
