#pragma once
// Tints the graphic and the sprite renderer on its entity, each when present.
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "framework/ui/TBase.h"

namespace game {

class TColor : public TBase {
public:
    engine::Handle<engine::SpriteRenderer> render;  // found on first use
    engine::Handle<engine::Graphic> image;          // found on first use
    engine::Color from;
    engine::Color to;

    void SetTrans(float p) override;

private:
    bool looked_ = false;
};

}  // namespace game
