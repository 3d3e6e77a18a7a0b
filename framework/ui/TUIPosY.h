#pragma once
// Slides its interface element along y only (anchored position), unclamped
// so a springy curve overshoots; x stays.
#include "engine/ui/RectTransform.h"
#include "framework/ui/TBase.h"

namespace game {

class TUIPosY : public TBase {
public:
    float yFrom = 0.0f;
    float yTo = 0.0f;
    engine::Handle<engine::RectTransform> rectTransform;  // found on first use

    void SetTrans(float p) override;
    static float OutRangeLerp(float from, float to, float i) { return (to - from) * i + from; }
};

}  // namespace game
