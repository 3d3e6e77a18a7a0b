#pragma once
// Fades a canvas group (by default the one on its own entity).
#include "engine/ui/Canvas.h"
#include "framework/ui/TBase.h"

namespace game {

class TCanvasGroup : public TBase {
public:
    engine::Handle<engine::CanvasGroup> canvasGroup;
    float from = 0.0f;
    float to = 1.0f;

    void SetTrans(float p) override;
};

}  // namespace game
