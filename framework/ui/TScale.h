#pragma once
// Scales its entity (local scale), unclamped so a springy curve overshoots.
#include "engine/math/Vector3.h"
#include "framework/ui/TBase.h"

namespace game {

class TScale : public TBase {
public:
    engine::Vector3 from;
    engine::Vector3 to{1.0f, 1.0f, 1.0f};

    void SetTrans(float p) override;
};

}  // namespace game
