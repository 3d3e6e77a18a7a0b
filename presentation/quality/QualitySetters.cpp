/*
 * Swaps materials to suit the graphics level. BaseQualitySetter calls OnSetQuality from Start and,
 * while enabled, from its subscription; the derived setters decide there what to replace. The
 * materials they assign are made by NewMaterial in the entity's world, so a loaded asset is not
 * assigned itself.
 */
#include "presentation/quality/QualitySetters.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/QualityController.h"

namespace game {
namespace {

// A material made at run time, kept by the world for as long as it runs.
engine::Material* NewMaterial(engine::World& world, engine::Shader* shader) {
    return world.CreateObject<engine::Material>(shader);
}
engine::Material* NewMaterial(engine::World& world, const engine::Material* source) {
    return world.CreateObject<engine::Material>(source);
}
}  // namespace

// The subscription reports changes only, so the level already in force has to be asked for here.
void BaseQualitySetter::Start() { OnSetQuality(QualityController::currentLevel()); }

void BaseQualitySetter::OnEnable() {
    onSetQuality_ = QualityController::onSetQuality().Subscribe([this](int level) { OnSetQuality(level); });
}

void BaseQualitySetter::OnDisable() { onSetQuality_.Reset(); }

void MaterialQualitySetter::OnSetQuality(int level) {
    if (level != 0) return;
    engine::Shader* shader = engine::Shader::Find(dontUseMobileShader ? normalShader : mobileShader);
    for (auto* renderer : GetComponentsInChildren<engine::Renderer>()) {
        if (!renderer->enabled()) continue;
        engine::Material* old = renderer->sharedMaterial();
        // Each renderer gets a material of its own, because the texture set on it next can differ
        // from one to another.
        engine::Material* simple = NewMaterial(entity().world(), shader);
        if (old) simple->SetTexture("_MainTex", old->mainTexture());
        renderer->SetSharedMaterial(simple);
    }
}

void TerrainQualitySetter::OnSetQuality(int level) {
    if (level != 0) return;
    if (!terrain) terrain = GetComponent<engine::Terrain>();
    if (!terrain) return;
    terrain->SetMaterialTemplate(NewMaterial(entity().world(), engine::Shader::Find(legacyShader)));
}

// Acts at every level, unlike the two setters above: 0 and 1 load the simple material, 2 and up
// the full one.
void WaterQualitySetter::OnSetQuality(int level) {
    if (!r) r = GetComponent<engine::MeshRenderer>();
    if (!r) return;
    const auto* source =
        engine::Resources::Load<engine::Material>(level > 1 ? strHighWaterMatPath : strLowWaterMatPath);
    // With nothing loaded, the water keeps the material it has.
    if (!source) {
        if (const auto& log = DLogWarning())
            log->L("Water material missing for quality level " + std::to_string(level));
        return;
    }
    r->SetSharedMaterial(NewMaterial(entity().world(), source));
}

void RegisterQualitySettersTypes() {
    engine::ComponentRegistry::Register<MaterialQualitySetter>("MaterialQualitySetter")
        .Field("dontUseMobileShader", &MaterialQualitySetter::dontUseMobileShader);
    engine::ComponentRegistry::Register<TerrainQualitySetter>("TerrainQualitySetter");
    engine::ComponentRegistry::Register<WaterQualitySetter>("WaterQualitySetter");
}

}  // namespace game
