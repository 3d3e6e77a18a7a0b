/*
 * Builds the quads for sprite images and raw textures and works out their natural sizes. Setters
 * store a value and mark the vertices dirty; the base class later calls OnPopulateMesh, which
 * reads the rectangle, the UVs and the element's own colour into four vertices and two triangles.
 * For Image, the sprite in effect is the override when there is one, and its UVs, texture and
 * sizes all come from that choice.
 */
#include "engine/ui/Image.h"

#include "engine/core/Entity.h"
#include "engine/math/MathJson.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// An unknown name reads back as the first entry of its table: Simple for the type, Horizontal for
// the fill method.
NLOHMANN_JSON_SERIALIZE_ENUM(Image::Type, {{Image::Type::Simple, "Simple"},
                                           {Image::Type::Sliced, "Sliced"},
                                           {Image::Type::Tiled, "Tiled"},
                                           {Image::Type::Filled, "Filled"}})
NLOHMANN_JSON_SERIALIZE_ENUM(Image::FillMethod, {{Image::FillMethod::Horizontal, "Horizontal"},
                                                 {Image::FillMethod::Vertical, "Vertical"},
                                                 {Image::FillMethod::Radial90, "Radial90"},
                                                 {Image::FillMethod::Radial180, "Radial180"},
                                                 {Image::FillMethod::Radial360, "Radial360"}})

void Image::SetSprite(Sprite* s) {
    if (sprite_.get() == s) return;
    sprite_ = s;
    SetVerticesDirty();
}

void Image::SetOverrideSprite(Sprite* s) {
    // Passing null drops the override, and overrideSprite() falls back to the ordinary sprite.
    override_ = s;
    SetVerticesDirty();
}

Texture* Image::mainTexture() const {
    const Sprite* s = overrideSprite();
    return s ? s->texture() : nullptr;
}

void Image::SetType(Type t) {
    type_ = t;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    fillMethod_ = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
    // causes no rebuild.
    const float a = Mathf::Clamp01(amount);
    if (a == fillAmount_) return;
    fillAmount_ = a;
    SetVerticesDirty();
}

// A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so a sprite 400 pixels
// wide prefers 200 canvas units. With neither sprite nor canvas the ratio is 1.
float Image::pixelsPerUnit() const {
    const Sprite* s = overrideSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit : 100.0f;
    return spritePpu / reference;
}

void Image::SetNativeSize() {
    const Sprite* s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const Vector2 size = s->rect().size() / pixelsPerUnit();
    // With both anchors at one point the size delta is the full size; with stretched anchors it
    // would be added to the parent's span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
    SetVerticesDirty();
}

float Image::preferredWidth() {
    const Sprite* s = overrideSprite();
    return s ? s->rect().width / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() {
    const Sprite* s = overrideSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0.0f;
}

// The UV vector holds the lower left corner in x and y and the upper right in z and w. A Filled
// image at amount 0 adds no vertices.
void Image::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    const Sprite* s = overrideSprite();
    Vector4 uv = s ? s->outerUV() : Vector4(0, 0, 1, 1);
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0.0f) return;
        // linear fills cut the quad; radial fills keep it whole (no geometry headless)
        if (fillMethod_ == FillMethod::Horizontal) {
            // Rectangle and UVs are cut by the same fraction, so the sprite is cropped rather than
            // squeezed. With x from -100 to 100, UVs 0 to 1 and amount 0.25, w is 50 and u is
            // 0.25: origin 1 keeps x 50 to 100 with UVs 0.75 to 1, any other origin keeps -100 to
            // -50 with 0 to 0.25.
            const float w = r.width * fillAmount_, u = (uv.z - uv.x) * fillAmount_;
            if (fillOrigin == 1) {
                r.x = r.xMax() - w;
                uv.x = uv.z - u;
            } else {
                uv.z = uv.x + u;
            }
            // The width is set last because xMax() above depends on it; shrinking it first would
            // move the right edge that origin 1 must hold.
            r.width = w;
        } else if (fillMethod_ == FillMethod::Vertical) {
            // The same cut along y: origin 1 keeps the top edge, any other value keeps the bottom.
            const float h = r.height * fillAmount_, v = (uv.w - uv.y) * fillAmount_;
            if (fillOrigin == 1) {
                r.y = r.yMax() - h;
                uv.y = uv.w - v;
            } else {
                uv.w = uv.y + v;
            }
            r.height = h;
        }
    }
    // Only the element's own colour goes into the vertices; the fade tint is held apart, so a fade
    // needs no new mesh.
    const Color32 c(color_);
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector4(uv.x, uv.y, 0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector4(uv.x, uv.w, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector4(uv.z, uv.w, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector4(uv.z, uv.y, 0, 0));
    // The corners run clockwise from the bottom left and the triangles share the diagonal 0 to 2.
    // These fixed indices require vh to be empty on entry.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Image::RegisterType() {
    // The registry is given the members, not the setters, so SetFillAmount's clamp does not run
    // for values written through it. The override sprite is not registered.
    ComponentRegistry::Register<Image>("Image")
        .Inherits<MaskableGraphic>()
        .Field("sprite", &Image::sprite_)
        .Field("imageType", &Image::type_)  // "type" names the component
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillCenter", &Image::fillCenter)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("useSpriteMesh", &Image::useSpriteMesh)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

// ---- RawImage

void RawImage::SetTexture(Texture* t) {
    texture_ = t;
    SetVerticesDirty();
}

void RawImage::SetUVRect(const Rect& r) {
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    const Texture* t = texture();
    RectTransform* rt = rectTransform();
    if (!t || !rt) return;
    // Anchors are joined as in Image. The size covers just the part of the texture shown: 256 by
    // 128 pixels with a UV rect 0.5 wide and 1 high gives 128 by 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(
        Vector2(static_cast<float>(t->width()) * uvRect_.width, static_cast<float>(t->height()) * uvRect_.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    const Color32 c(color_);
    // Each corner takes the matching corner of uvRect unclamped, so a UV width of 2 starting at 0
    // gives a right edge of 2.
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector4(uvRect_.xMin(), uvRect_.yMin(), 0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector4(uvRect_.xMin(), uvRect_.yMax(), 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector4(uvRect_.xMax(), uvRect_.yMax(), 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector4(uvRect_.xMax(), uvRect_.yMin(), 0, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::RegisterType() {
    ComponentRegistry::Register<RawImage>("RawImage")
        .Inherits<MaskableGraphic>()
        .Field("texture", &RawImage::texture_)
        .Field("uvRect", &RawImage::uvRect_);
}

}  // namespace engine
