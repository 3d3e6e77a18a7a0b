/*
 * Turns a rectangle of a texture into something drawable: rect and pivot are kept in pixels, then
 * converted to world units for bounds and to texture fractions for UVs. Sprites come from code,
 * from a JSON description or straight from a PNG. Where a loader has to make the texture itself,
 * the sprite takes ownership of it; otherwise it refers to a texture that lives elsewhere. Both
 * loaders return null when the file cannot be used.
 */
#include "engine/render/Sprite.h"

#include "engine/core/World.h"
#include "engine/math/MathJson.h"
#include "engine/render/AssetFile.h"
#include "engine/render/AssetRef.h"
#include "engine/render/PngEncoder.h"

namespace engine {

// The normalised pivot is scaled by the rect, so (0.5, 0.5) on a 64x32 rect is stored as (32, 16).
// A pixelsPerUnit that is not positive becomes 100, which keeps the divisions in bounds() off
// zero.
Sprite::Sprite(std::string name, Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit,
               Vector4 border)
    : Asset(std::move(name)), texture_(texture), rect_(rect), pivot_(pivot.x * rect.width, pivot.y * rect.height),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f), border_(border) {}

Sprite::Sprite(std::string name, std::unique_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
               float pixelsPerUnit, Vector4 border)
    : Sprite(std::move(name), texture.get(), rect, pivot, pixelsPerUnit, border) {
    // Ownership moves only after the delegated constructor has taken the raw pointer; the
    // texture's address does not change, so texture_ still refers to it.
    ownTexture_ = std::move(texture);
}

Sprite::~Sprite() = default;

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    return World::Current().CreateObject<Sprite>(texture ? texture->name() : std::string(), texture, rect, pivot,
                                                 pixelsPerUnit, border);
}

Bounds Sprite::bounds() const {
    const Vector2 size = rect_.size() / pixelsPerUnit_;
    // The offset from pivot to centre: a 64x64 rect with its pivot at (0, 0) and 100 pixels per
    // unit is centred at (0.32, 0.32), while a central pivot gives zero.
    const Vector2 centre = (rect_.size() * 0.5f - pivot_) / pixelsPerUnit_;
    return Bounds(Vector3(centre.x, centre.y, 0.0f), Vector3(size.x, size.y, 0.2f));
}

Vector4 Sprite::outerUV() const {
    const Texture2D* t = texture();
    // With no texture or an empty one the whole unit square is returned, which also avoids
    // dividing by zero.
    if (!t || t->width() == 0 || t->height() == 0) return Vector4(0, 0, 1, 1);
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return Vector4(rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h);
}

Vector4 Sprite::innerUV() const {
    const Texture2D* t = texture();
    if (!t || t->width() == 0 || t->height() == 0) return Vector4(0, 0, 1, 1);
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // Left and bottom borders move the minimum corner in, right and top the maximum. A 64-pixel
    // rect at x = 0 with borders of 4 in a 128-pixel-wide texture spans 4/128 to 60/128.
    return Vector4((rect_.xMin() + border_.x) / w, (rect_.yMin() + border_.y) / h, (rect_.xMax() - border_.z) / w,
                   (rect_.yMax() - border_.w) / h);
}

std::unique_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "sprite");
    if (!j) return nullptr;
    try {
        std::unique_ptr<Texture2D> own;
        Texture2D* texture = nullptr;
        if (j->contains("texture")) {
            std::string path;
            if (!AssetPathOf(j->at("texture"), path) || !(texture = Resources::Load<Texture2D>(path))) {
                LogAssetError(file, "sprite", "texture is missing");
                return nullptr;
            }
        } else {
            const Vector2 size = j->value("size", Vector2());
            if (size.x < 1 || size.y < 1) {
                LogAssetError(file, "sprite", "needs a \"size\" or a \"texture\"");
                return nullptr;
            }
            // Fractions of the size are cut off; the check above guarantees at least one pixel
            // each way.
            own = std::make_unique<Texture2D>(name, static_cast<int>(size.x), static_cast<int>(size.y));
            texture = own.get();
        }
        const Rect full(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        const Rect rect = j->value("rect", full);
        const Vector2 pivot = j->value("pivot", Vector2(0.5f, 0.5f));
        const float ppu = j->value("pixelsPerUnit", 100.0f);
        const Vector4 border = j->value("border", Vector4());
        if (own) return std::make_unique<Sprite>(name, std::move(own), rect, pivot, ppu, border);
        return std::make_unique<Sprite>(name, texture, rect, pivot, ppu, border);
    } catch (const nlohmann::json::exception& e) {
        LogAssetError(file, "sprite", e.what());
        return nullptr;
    }
}

std::unique_ptr<Asset> LoadPngSprite(const std::filesystem::path& file, const std::string& name) {
    auto bytes = ReadAssetBytes(file, "image");
    if (!bytes) return nullptr;
    int w = 0, h = 0;
    // Just the dimensions are taken from the PNG; the texture built from them keeps its initial
    // clear pixels.
    if (!PngSize(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), w, h)) {
        LogAssetError(file, "image", "is not a PNG");
        return nullptr;
    }
    auto texture = std::make_unique<Texture2D>(name, w, h);
    const Rect rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    return std::make_unique<Sprite>(name, std::move(texture), rect);
}

}  // namespace engine
