#pragma once
// Turns its entity about the y axis only, from fromY to toY degrees.
#include "framework/ui/TBase.h"

namespace game {

class TAdvanceRotation : public TBase {
public:
    float fromY = 0.0f;
    float toY = 45.0f;
    bool islocal = false;

    void SetTrans(float p) override;
};

}  // namespace game
