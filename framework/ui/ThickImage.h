#pragma once
// An interface image with depth: the sprite's face lifted toward the viewer
// by `thickness` over a copy of itself in `shadowColor`, always drawn as a
// simple sprite that keeps its aspect ratio.
#include "engine/math/Color.h"
#include "engine/ui/Image.h"

namespace game {

class ThickImage : public engine::Image {
public:
    float thickness = 0.2f;
    engine::Color shadowColor{0, 0, 0, 1};

    engine::Sprite* activeSprite() const { return overrideSprite(); }
    // The drawing rectangle as (xa, ya, xb, yb).
    engine::Vector4 GetDrawingDimensions() const;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void GenerateSimpleSprite(engine::VertexHelper& vh) const;
};

}  // namespace game
