#pragma once
// A depth shadow for interface graphics: every vertex is recoloured in the
// effect colour (its alpha scaled by the vertex's own) and followed by a copy
// in its own colour pushed `offset` toward the viewer, so the copies draw
// over the recoloured stream.
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace game {

class TankUIShadow : public engine::BaseMeshEffect {
public:
    engine::Color effectColor{0, 0, 0, 1};
    float offset = 0.0f;

    void ModifyMesh(engine::VertexHelper& vh) override;
    // For vertices start..end-1; the list grows by end - start.
    static void ApplyShadow(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end,
                            float offset);
    static void ApplyShadowZeroAlloc(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end,
                                     float offset);
};

}  // namespace game
