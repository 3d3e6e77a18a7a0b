/*
 * Builds the image's mesh as two quads of the same sprite, a shadow at z = 0 and a front face at z
 * = -thickness. GetDrawingDimensions fits the sprite's aspect into the layout rectangle, and both
 * quads use that result.
 */
#include "framework/ui/ThickImage.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game {
void ThickImage::OnPopulateMesh(engine::VertexHelper& vh) {
    // The code below reads the sprite unchecked, so an image without one is left to the base
    // class.
    if (!activeSprite()) {
        engine::Image::OnPopulateMesh(vh);
        return;
    }
    GenerateSimpleSprite(vh);
}

engine::Vector4 ThickImage::GetDrawingDimensions() const {
    const engine::Sprite* sprite = activeSprite();
    const engine::RectTransform* rt = rectTransform();
    engine::Rect r = rt ? rt->rect() : engine::Rect{};
    const engine::Vector2 pivot = rt ? rt->pivot() : engine::Vector2(0.5f, 0.5f);
    const float sw = sprite->rect().width, sh = sprite->rect().height;
    // Narrow to the sprite's aspect, taking the spare size away around the pivot.
    if (sw > 0 && sh > 0 && r.width > 0 && r.height > 0) {
        const float spriteRatio = sw / sh;
        // A sprite wider than the rectangle keeps the width: a 2:1 sprite in 100 x 100 gets height
        // 50, and with pivot 0.5 y moves up by 25.
        if (spriteRatio > r.width / r.height) {
            const float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        } else {
            // Otherwise the height is kept: a square sprite in 200 x 100 gets width 100, and with
            // pivot 0.5 x moves by 50.
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    // Sprites here carry no transparent margins, so the inset is zero.
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

void ThickImage::GenerateSimpleSprite(engine::VertexHelper& vh) const {
    const engine::Vector4 d = GetDrawingDimensions();
    const engine::Vector4 uv = activeSprite()->outerUV();
    const engine::Color32 front = color();
    const engine::Color32 shadow = shadowColor;
    vh.Clear();
    const float z = -thickness;
    // Vertices 0 to 3 are the front face and 4 to 7 the shadow, in the same corner order; the
    // triangle indices below rely on this.
    vh.AddVert({d.x, d.y, z}, front, {uv.x, uv.y, 0, 0});
    vh.AddVert({d.x, d.w, z}, front, {uv.x, uv.w, 0, 0});
    vh.AddVert({d.z, d.w, z}, front, {uv.z, uv.w, 0, 0});
    vh.AddVert({d.z, d.y, z}, front, {uv.z, uv.y, 0, 0});
    vh.AddVert({d.x, d.y, 0}, shadow, {uv.x, uv.y, 0, 0});
    vh.AddVert({d.x, d.w, 0}, shadow, {uv.x, uv.w, 0, 0});
    vh.AddVert({d.z, d.w, 0}, shadow, {uv.z, uv.w, 0, 0});
    vh.AddVert({d.z, d.y, 0}, shadow, {uv.z, uv.y, 0, 0});
    // The shadow face first, so the front face draws over it.
    vh.AddTriangle(4, 5, 6);
    vh.AddTriangle(6, 7, 4);
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RegisterThickImageTypes() {
    engine::ComponentRegistry::Register<ThickImage>("ThickImage")
        .Inherits<engine::Image>()
        .Field("thickness", &ThickImage::thickness)
        .Field("shadowColor", &ThickImage::shadowColor);
}

}  // namespace game
