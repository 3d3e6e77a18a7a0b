/*
 * Keeps the pixels of textures and render targets in memory, copies between them and builds
 * single-colour textures from JSON. The usual path is to clear a RenderTexture, make it active,
 * copy from it with ReadPixels and encode the resulting Texture2D as PNG. The active target is one
 * shared setting for all callers, and temporary targets sit in a shared pool that owns them until
 * they are released.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/math/MathJson.h"
#include "engine/render/AssetFile.h"
#include "engine/render/PngEncoder.h"

namespace engine {
namespace {
RenderTexture* gActive = nullptr;  // the one ReadPixels reads; a plain pointer checked through the object table
ObjectId gActiveId;

// The pool holds pointers, so growing it moves those and not the textures; an address handed out
// by GetTemporary stays valid until its release.
std::vector<std::unique_ptr<RenderTexture>>& Temporaries() {
    static std::vector<std::unique_ptr<RenderTexture>> pool;
    return pool;
}

// Negative sizes become 0; cast to size_t unchanged, they would turn into enormous pixel counts.
int Positive(int v) { return v > 0 ? v : 0; }
}  // namespace

Texture::Texture(std::string name, int width, int height)
    : Asset(std::move(name)), width_(Positive(width)), height_(Positive(height)) {}

Vector2 Texture::texelSize() const {
    return Vector2(width_ > 0 ? 1.0f / static_cast<float>(width_) : 0.0f,
                   height_ > 0 ? 1.0f / static_cast<float>(height_) : 0.0f);
}

// ---- Texture2D

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture("", width, height), format_(format), mipChain_(mipChain),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

// The pixel count uses width_ and height_ as the base class has already clamped them, so a
// negative size gives an empty array.
Texture2D::Texture2D(std::string name, int width, int height, TextureFormat format)
    : Texture(std::move(name), width, height), format_(format), mipChain_(true),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no pixel to clamp to: the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (width_ == 0 || height_ == 0) return Color();
    // sampling clamps outside the texture
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Unlike reads, writes outside the texture are ignored.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(c);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    // On a size mismatch the old pixels stay as they were.
    if (pixels.size() != pixels_.size()) {
        Debug::LogError("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                        std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    pixels_ = pixels;
}

void Texture2D::Apply(bool, bool) {}

// Contents are discarded, not scaled: every pixel is clear afterwards.
bool Texture2D::Resize(int width, int height) {
    width_ = Positive(width);
    height_ = Positive(height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32());
    return true;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    RenderTexture* rt = RenderTexture::active();
    if (!rt) {
        Debug::LogError("Texture2D::ReadPixels: no active render texture");
        return;
    }
    // Fractions in the source rect are cut off towards zero.
    const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    const int sw = static_cast<int>(source.width), sh = static_cast<int>(source.height);
    const auto& src = rt->pixels();
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            // Each pixel is checked on both sides, so a partly outside copy still transfers the
            // overlap. A source starting at x = -2 leaves the first two destination columns
            // untouched.
            const int rx = sx + x, ry = sy + y;
            const int dx = destX + x, dy = destY + y;
            if (rx < 0 || ry < 0 || rx >= rt->width() || ry >= rt->height()) continue;
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
            const size_t from = static_cast<size_t>(ry) * static_cast<size_t>(rt->width()) + static_cast<size_t>(rx);
            // A target that was never created or has been released keeps its width and height but
            // holds no pixels; clear ones are written then, where indexing would run past the end.
            pixels_[static_cast<size_t>(dy) * static_cast<size_t>(width_) + static_cast<size_t>(dx)] =
                from < src.size() ? src[from] : Color32();
        }
    }
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return EncodePng(width_, height_, pixels_, format_ != TextureFormat::RGB24);
}

// ---- RenderTexture

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture("", width, height), depth_(depth), format_(format) {}

// Calling this again wipes what was drawn before.
bool RenderTexture::Create() {
    created_ = true;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32());
    return true;
}

// Frees the pixels but keeps the size, so Create or Clear can bring the target back.
void RenderTexture::Release() {
    created_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

// The target may have been destroyed since SetActive. The id is resolved and compared with the
// stored pointer without dereferencing it, so a dead target reads as none.
RenderTexture* RenderTexture::active() { return ObjectTable::Resolve(gActiveId) == gActive ? gActive : nullptr; }

void RenderTexture::SetActive(RenderTexture* rt) {
    gActive = rt;
    gActiveId = rt ? rt->objectId() : ObjectId{};
}

void RenderTexture::Clear(const Color& color) {
    // Without storage the fill would run over an empty array and leave nothing.
    if (!created_) Create();
    std::fill(pixels_.begin(), pixels_.end(), Color32(color));
}

// Each call builds a new target; released ones are not reused.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
    auto rt = std::make_unique<RenderTexture>(width, height, depth);
    rt->SetName("TempBuffer");
    rt->Create();
    Temporaries().push_back(std::move(rt));
    return Temporaries().back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    // Destroys the target. A pointer that is not in the pool, null included, matches nothing and
    // is ignored.
    std::erase_if(Temporaries(), [rt](const std::unique_ptr<RenderTexture>& p) { return p.get() == rt; });
}

// ---- loader

std::unique_ptr<Asset> LoadTextureFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "texture");
    if (!j) return nullptr;
    try {
        const int w = j->value("width", 0);
        const int h = j->value("height", 0);
        // Missing keys default to 0 and so are rejected here as well.
        if (w <= 0 || h <= 0) {
            LogAssetError(file, "texture", "needs a positive width and height");
            return nullptr;
        }
        auto tex = std::make_unique<Texture2D>(name, w, h);
        if (j->contains("color")) {
            const Color c = j->at("color").get<Color>();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) tex->SetPixel(x, y, c);
        }
        return tex;
    } catch (const nlohmann::json::exception& e) {
        LogAssetError(file, "texture", e.what());
        return nullptr;
    }
}

}  // namespace engine
