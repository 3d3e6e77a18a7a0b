#pragma once
// Small per-object components that adapt an object's look to the graphics
// quality level: each adjusts its object once when it first runs and again on
// every announced change while it is enabled.
#include <string_view>

#include "engine/core/Event.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseQualitySetter : public TEngineBehaviour {
public:
    virtual void OnSetQuality(int level) = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription onSetQuality_;
};

// At the lowest level every active renderer below gets a plain diffuse
// material with the texture of the one it replaces. A change back leaves the
// plain materials until the object is made anew.
class MaterialQualitySetter : public BaseQualitySetter {
public:
    static constexpr std::string_view mobileShader = "Mobile/Diffuse";
    static constexpr std::string_view normalShader = "Legacy Shaders/Diffuse";
    bool dontUseMobileShader = false;

    void OnSetQuality(int level) override;
    void Test() { OnSetQuality(0); }
};

// At the lowest level the terrain draws with the engine's legacy material.
class TerrainQualitySetter : public BaseQualitySetter {
public:
    static constexpr std::string_view legacyShader = "Nature/Terrain/Diffuse";
    engine::Handle<engine::Terrain> terrain;

    void OnSetQuality(int level) override;
};

// The full water material at the highest level, the simple one otherwise.
class WaterQualitySetter : public BaseQualitySetter {
public:
    static constexpr std::string_view strHighWaterMatPath = "13Material/Tank_Water";
    static constexpr std::string_view strLowWaterMatPath = "13Material/Tank_Water_Simple";
    engine::Handle<engine::MeshRenderer> r;

    void OnSetQuality(int level) override;
    void Test() { OnSetQuality(0); }
};

}  // namespace game
