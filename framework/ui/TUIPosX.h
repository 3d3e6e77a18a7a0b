#pragma once
// Slides its interface element along x only (anchored position), unclamped
// so a springy curve overshoots; y stays.
#include "engine/ui/RectTransform.h"
#include "framework/ui/TBase.h"

namespace game {

class TUIPosX : public TBase {
public:
    float xFrom = 0.0f;
    float xTo = 0.0f;
    engine::Handle<engine::RectTransform> rectTransform;  // found on first use

    void SetTrans(float p) override;
    static float OutRangeLerp(float from, float to, float i) { return (to - from) * i + from; }
};

}  // namespace game
