#pragma once
// Fills the image on its entity (health bars, cooldown wheels).
#include "engine/ui/Image.h"
#include "framework/ui/TBase.h"

namespace game {

class TFillAmount : public TBase {
public:
    float from = 0.0f;
    float to = 0.0f;
    engine::Handle<engine::Image> rect;  // the image on this entity, found on first use

    void SetTrans(float p) override;
};

}  // namespace game
