/*
 * Turns a graphic's own vertices into its shadow and appends a lifted copy of each in the original
 * colour. ModifyMesh takes the triangle stream out, doubles it and puts it back.
 */
#include "framework/ui/TankUIShadow.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
void TankUIShadow::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    std::vector<engine::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ApplyShadow(stream, effectColor, 0, static_cast<int>(stream.size()), offset);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

void TankUIShadow::ApplyShadow(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end,
                               float offset) {
    ApplyShadowZeroAlloc(verts, color, start, end, offset);
}

void TankUIShadow::ApplyShadowZeroAlloc(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end,
                                        float offset) {
    if (start < 0 || end > static_cast<int>(verts.size()) || start >= end) return;
    verts.reserve(verts.size() + static_cast<size_t>(end - start));
    // Stops at the original end, so the appended copies are not processed again.
    for (int i = start; i < end; ++i) {
        engine::UIVertex& vt = verts[static_cast<size_t>(i)];
        // Copied before vt is recoloured, which is how the copy keeps its own colour.
        engine::UIVertex lifted = vt;
        lifted.position.z -= offset;
        engine::Color32 c = color;
        // Fades the shadow with its vertex: effect alpha 128 on vertex alpha 128 gives 16384 / 255
        // = 64.
        c.a = static_cast<uint8_t>(c.a * vt.color.a / 255);
        vt.color = c;
        verts.push_back(lifted);  // no reallocation: reserved above
    }
}

void RegisterTankUIShadowTypes() {
    engine::ComponentRegistry::Register<TankUIShadow>("TankUIShadow")
        .Field("effectColor", &TankUIShadow::effectColor)
        .Field("offset", &TankUIShadow::offset);
}

}  // namespace game
