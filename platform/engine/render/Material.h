#pragma once
// Shaders by name and materials: a shader plus named colour, float, vector
// and texture properties, with per-texture offset and scale. Headless a
// shader is only its name; a material keeps every value the game sets so
// that tint, fade and scroll effects can be read back.
//
// Loaded from ".mat" files:
//   { "shader": "Tank/UI", "renderQueue": 3000,
//     "colors": {"_Color": [1,1,1,1]}, "floats": {"_Scale": 1},
//     "vectors": {"_Pivot": [0.5,0.5,0,0]}, "textures": {"_MainTex": "13Material/Atlas"},
//     "keywords": ["_EMISSION"] }
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

class Shader : public Object {
public:
    explicit Shader(std::string name) : Object(std::move(name)) {}
    // Every name gives its shader, kept for the process; "" gives null.
    static Shader* Find(std::string_view name);
    int renderQueue = 2000;
    static int PropertyToID(std::string_view name);
};

class Material : public Asset {
public:
    explicit Material(Shader* shader);
    // A copy of source's shader and properties (a per-renderer instance).
    explicit Material(const Material* source);

    Shader* shader() const { return shader_.get(); }
    void SetShader(Shader* shader) { shader_ = shader; }
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (shader() ? shader()->renderQueue : 2000); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // named properties; reading one never set gives zero (white for "_Color")
    bool HasProperty(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c) { colors_[std::string(name)] = c; }
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& v) { vectors_[std::string(name)] = v; }
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* t);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset) { offsets_[std::string(name)] = offset; }
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale) { scales_[std::string(name)] = scale; }

    // the main colour and texture ("_Color", "_MainTex")
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }

    // keywords
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    void CopyPropertiesFromMaterial(const Material& other);
    bool enableInstancing = false;

private:
    Handle<Shader> shader_;
    int renderQueue_ = -1;  // -1: the shader's
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, Handle<Texture>, std::less<>> textures_;
    std::map<std::string, Vector2, std::less<>> offsets_;
    std::map<std::string, Vector2, std::less<>> scales_;
    std::vector<std::string> keywords_;
};

std::unique_ptr<Asset> LoadMaterialFile(const std::filesystem::path& file, const std::string& name);
// A texture by resource path: a texture asset, or the texture of a sprite.
Texture* LoadTextureByPath(std::string_view path);

}  // namespace engine
