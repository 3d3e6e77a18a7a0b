#pragma once
// A sprite on the interface, drawn plain, nine-sliced, tiled or partly filled
// (health bars, cooldown wheels), and a raw texture with its own UV rect.
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public MaskableGraphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* s);
    Sprite* overrideSprite() const { return override_ ? override_.get() : sprite(); }
    void SetOverrideSprite(Sprite* s);
    Texture* mainTexture() const override;

    Type type() const { return type_; }
    void SetType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1
    bool fillClockwise = true;
    int fillOrigin = 0;
    bool fillCenter = true;
    bool preserveAspect = false;
    bool useSpriteMesh = false;
    float pixelsPerUnitMultiplier = 1.0f;
    float alphaHitTestMinimumThreshold = 0.0f;

    // Sprite pixels per canvas unit (the sprite's against its canvas's reference).
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize() override;
    float preferredWidth() override;
    float preferredHeight() override;

    static void RegisterType();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    AssetRef<Sprite> sprite_;
    Handle<Sprite> override_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
};

class RawImage : public MaskableGraphic {
public:
    Texture* texture() const { return texture_.get(); }
    void SetTexture(Texture* t);
    Texture* mainTexture() const override { return texture(); }
    const Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const Rect& r);
    void SetNativeSize() override;
    static void RegisterType();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    AssetRef<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
