#include "engine/render/Material.h"

#include <algorithm>
#include <unordered_map>

#include "engine/math/MathJson.h"
#include "engine/render/AssetFile.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Shaders() {
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    return shaders;
}
}  // namespace

Shader* Shader::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& all = Shaders();
    auto it = all.find(name);
    if (it == all.end()) it = all.emplace(std::string(name), std::make_unique<Shader>(std::string(name))).first;
    return it->second.get();
}

int Shader::PropertyToID(std::string_view name) {
    static std::unordered_map<std::string, int> ids;
    auto [it, added] = ids.emplace(std::string(name), static_cast<int>(ids.size()) + 1);
    return it->second;
}

Material::Material(Shader* shader) : Asset(shader ? shader->name() : std::string()), shader_(shader) {}

Material::Material(const Material* source) : Asset(source ? source->name() : std::string()) {
    if (source) CopyPropertiesFromMaterial(*source);
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    shader_ = other.shader_;
    renderQueue_ = other.renderQueue_;
    colors_ = other.colors_;
    floats_ = other.floats_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    offsets_ = other.offsets_;
    scales_ = other.scales_;
    keywords_ = other.keywords_;
}

bool Material::HasProperty(std::string_view name) const {
    return colors_.count(name) || floats_.count(name) || vectors_.count(name) || textures_.count(name);
}

Color Material::GetColor(std::string_view name) const {
    if (auto it = colors_.find(name); it != colors_.end()) return it->second;
    if (auto it = vectors_.find(name); it != vectors_.end()) return Color(it->second);
    return name == "_Color" ? Color::white : Color();
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

Vector4 Material::GetVector(std::string_view name) const {
    if (auto it = vectors_.find(name); it != vectors_.end()) return it->second;
    if (auto it = colors_.find(name); it != colors_.end()) return static_cast<Vector4>(it->second);
    return Vector4();
}

Texture* Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it != textures_.end() ? it->second.get() : nullptr;
}

void Material::SetTexture(std::string_view name, Texture* t) { textures_[std::string(name)] = t; }

Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = offsets_.find(name);
    return it != offsets_.end() ? it->second : Vector2();
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    auto it = scales_.find(name);
    return it != scales_.end() ? it->second : Vector2::one;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

Texture* LoadTextureByPath(std::string_view path) {
    if (auto* t = Resources::Load<Texture>(path)) return t;
    if (auto* s = Resources::Load<Sprite>(path)) return s->texture();
    return nullptr;
}

std::unique_ptr<Asset> LoadMaterialFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "material");
    if (!j) return nullptr;
    try {
        const std::string shaderName = j->value("shader", std::string("Standard"));
        auto m = std::make_unique<Material>(Shader::Find(shaderName.empty() ? "Standard" : shaderName));
        m->SetName(name);
        if (j->contains("renderQueue")) m->SetRenderQueue(j->at("renderQueue").get<int>());
        if (j->contains("colors"))
            for (auto& [k, v] : j->at("colors").items()) m->SetColor(k, v.get<Color>());
        if (j->contains("floats"))
            for (auto& [k, v] : j->at("floats").items()) m->SetFloat(k, v.get<float>());
        if (j->contains("vectors"))
            for (auto& [k, v] : j->at("vectors").items()) m->SetVector(k, v.get<Vector4>());
        if (j->contains("textures")) {
            for (auto& [k, v] : j->at("textures").items()) {
                std::string path;
                if (!AssetPathOf(v, path))
                    throw nlohmann::json::type_error::create(302, "texture '" + k + "' needs a path", &v);
                Texture* t = LoadTextureByPath(path);
                if (!t) LogAssetError(file, "material", "texture '" + path + "' is missing");
                m->SetTexture(k, t);
            }
        }
        if (j->contains("offsets"))
            for (auto& [k, v] : j->at("offsets").items()) m->SetTextureOffset(k, v.get<Vector2>());
        if (j->contains("scales"))
            for (auto& [k, v] : j->at("scales").items()) m->SetTextureScale(k, v.get<Vector2>());
        if (j->contains("keywords"))
            for (auto& k : j->at("keywords")) m->EnableKeyword(k.get<std::string>());
        return m;
    } catch (const nlohmann::json::exception& e) {
        LogAssetError(file, "material", e.what());
        return nullptr;
    }
}

}  // namespace engine
