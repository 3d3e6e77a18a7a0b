#pragma once
// Resizes its layout rectangle.
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/TBase.h"

namespace game {

class TSize : public TBase {
public:
    engine::Vector2 from;
    engine::Vector2 to;
    engine::Handle<engine::RectTransform> rectTransform;  // found on first use

    void SetTrans(float p) override;
};

}  // namespace game
