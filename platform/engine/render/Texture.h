#pragma once
// Textures: a size and sampling settings, and for Texture2D and RenderTexture
// the pixels the layer keeps. Nothing is uploaded anywhere; the only pixels
// the layer makes are a camera's clear colour rendered into a RenderTexture.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/resources/Resources.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32 };

class Texture : public Asset {
public:
    Texture(std::string name, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 texelSize() const;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;

protected:
    int width_;
    int height_;
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    Texture2D(std::string name, int width, int height, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // pixels, row 0 at the bottom; a new texture is clear (0, 0, 0, 0)
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    std::vector<Color32> GetPixels32() const { return pixels_; }
    void SetPixels32(const std::vector<Color32>& pixels);
    const std::vector<Color32>& pixels() const { return pixels_; }
    // Kept for the game's calls; pixels are live at once.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    bool Resize(int width, int height);
    // Copies `source` of the active render texture to (destX, destY).
    void ReadPixels(const Rect& source, int destX, int destY);

    // A PNG of the pixels (RGB for RGB24, RGBA otherwise).
    std::vector<uint8_t> EncodeToPNG() const;

private:
    TextureFormat format_;
    bool mipChain_;
    std::vector<Color32> pixels_;
};

enum class RenderTextureFormat { ARGB32, Depth, ARGBHalf, Default };

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default);

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    // the render target of ReadPixels
    static RenderTexture* active();
    static void SetActive(RenderTexture* rt);

    // What a render leaves: every pixel the clear colour.
    void Clear(const Color& color);
    const std::vector<Color32>& pixels() const { return pixels_; }

    static RenderTexture* GetTemporary(int width, int height, int depth = 0);
    static void ReleaseTemporary(RenderTexture* rt);

private:
    int depth_;
    RenderTextureFormat format_;
    bool created_ = false;
    std::vector<Color32> pixels_;
};

// Loader of ".texture" files: {"width": 64, "height": 64, "color": [r,g,b,a]}.
std::unique_ptr<Asset> LoadTextureFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
