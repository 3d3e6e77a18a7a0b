#pragma once
// A serialised reference from a component to an asset by resource path, for
// the asset kinds of the presentation modules (materials, sprites, clips,
// fonts). In a template it is written as the path or as {"asset": path}:
//
//   { "type": "Image", "sprite": "3UI/TankIcon/E1Icon" }
//   { "type": "AudioSource", "clip": {"asset": "6AudioSource/FX/Fire"} }
//
// A path that names no asset of the kind is logged and left empty.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/resources/Resources.h"

namespace engine {

template <typename T>
struct AssetRef {
    Handle<T> handle;

    AssetRef() = default;
    AssetRef(T* asset) : handle(asset) {}  // NOLINT(google-explicit-constructor)
    T* get() const { return handle.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return static_cast<bool>(handle); }
};

// Reads a path or {"asset": path}; null gives an empty reference.
inline bool AssetPathOf(const nlohmann::json& j, std::string& path) {
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("asset") && j.at("asset").is_string()) {
        path = j.at("asset").get<std::string>();
        return true;
    }
    return false;
}

template <typename T>
void from_json(const nlohmann::json& j, AssetRef<T>& ref) {
    ref = AssetRef<T>();
    if (j.is_null()) return;
    std::string path;
    if (!AssetPathOf(j, path))
        throw nlohmann::json::type_error::create(302, "an asset reference is a path or {\"asset\": path}", &j);
    if (path.empty()) return;
    T* asset = Resources::Load<T>(path);
    if (!asset) {
        Debug::LogError("asset '" + path + "' is missing or of another kind");
        return;
    }
    ref.handle = asset;
}

template <typename T>
void to_json(nlohmann::json& j, const AssetRef<T>& ref) {
    const auto* asset = dynamic_cast<const Asset*>(static_cast<const Object*>(ref.get()));
    if (!asset) {
        j = nullptr;
        return;
    }
    j = nlohmann::json{{"asset", asset->resourcePath().empty() ? asset->name() : asset->resourcePath()}};
}

}  // namespace engine
