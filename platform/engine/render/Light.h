#pragma once
// A light and a projector (decals such as aim circles and shadows on the
// ground). Headless they keep what the game switches and tunes.
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Material.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;

    static void RegisterType();
};

class Projector : public Behaviour {
public:
    Material* material() const { return material_.get(); }
    void SetMaterial(Material* m) { material_ = m; }

    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    uint32_t ignoreLayers = 0;

    static void RegisterType();

private:
    AssetRef<Material> material_;
};

}  // namespace engine
