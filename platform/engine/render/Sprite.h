#pragma once
// A rectangle of a texture drawn by UI images and sprite renderers: its rect
// in texture pixels, nine-slice border, pivot and pixels per world unit.
// Loaded from a ".sprite" file (JSON) or straight from a ".png" (the whole
// image, pivot in the centre):
//
//   { "size": [128, 64] }  or  { "texture": "13Material/Atlas" },
//   "rect": [0, 0, 64, 64], "border": [4, 4, 4, 4] (left, bottom, right, top),
//   "pivot": [0.5, 0.5] (of the rect), "pixelsPerUnit": 100
#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Asset {
public:
    // pivot is normalised over rect; the sprite keeps it in pixels.
    Sprite(std::string name, Texture2D* texture, const Rect& rect, Vector2 pivot = Vector2(0.5f, 0.5f),
           float pixelsPerUnit = 100.0f, Vector4 border = Vector4());
    // A sprite over a texture it owns (a whole image loaded from a file).
    Sprite(std::string name, std::unique_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot = Vector2(0.5f, 0.5f),
           float pixelsPerUnit = 100.0f, Vector4 border = Vector4());
    ~Sprite() override;

    // A run-time sprite owned by the current world.
    static Sprite* Create(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                          Vector4 border = Vector4());

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    const Rect& textureRect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }           // pixels from the rect's bottom left
    const Vector4& border() const { return border_; }  // left, bottom, right, top
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The sprite's extent in world units around its pivot.
    Bounds bounds() const;
    // UV corners of the rect in its texture: (xMin, yMin, xMax, yMax).
    Vector4 outerUV() const;
    // The inner UV corners once the border is cut off.
    Vector4 innerUV() const;
    // Transparent margins trimmed off the rect (left, bottom, right, top): none here.
    Vector4 padding() const { return Vector4(); }

private:
    std::unique_ptr<Texture2D> ownTexture_;
    Handle<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

std::unique_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file, const std::string& name);
std::unique_ptr<Asset> LoadPngSprite(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
