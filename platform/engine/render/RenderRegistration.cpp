/*
 * Connects the render module to the resource system and the component registry. One function ties
 * file extensions to loader functions, the other has each component type register itself through
 * its own static RegisterType.
 */
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BuiltinComponents.h"

namespace engine {
// Registers this module's asset loaders with the resources.
void RegisterRenderLoaders() {
    // The key is the extension including its dot, and each one gets its own loader function.
    Resources::RegisterLoader(".mat", LoadMaterialFile);
    Resources::RegisterLoader(".texture", LoadTextureFile);
    Resources::RegisterLoader(".sprite", LoadSpriteFile);
    Resources::RegisterLoader(".png", LoadPngSprite);
    Resources::RegisterLoader(".mesh", LoadMeshFile);
    Resources::RegisterLoader(".anim", LoadAnimationClipFile);
    Resources::RegisterLoader(".terrain", LoadTerrainFile);
}

// Registers this module's component types with the component registry,
// bases before the types that inherit their fields.
void RegisterRenderComponents() {
    // MeshRenderer, SkinnedMeshRenderer and SpriteRenderer name Renderer as their base when they
    // register, so this call must stay ahead of theirs. MeshFilter inherits nothing there, so it
    // does not depend on this order.
    Renderer::RegisterType();
    MeshRenderer::RegisterType();
    SkinnedMeshRenderer::RegisterType();
    SpriteRenderer::RegisterType();
    MeshFilter::RegisterType();
    LineRenderer::RegisterType();
    TrailRenderer::RegisterType();
    ParticleSystem::RegisterType();
    ParticleSystemRenderer::RegisterType();
    Animation::RegisterType();
    Camera::RegisterType();
    BlurEffect::RegisterType();
    Light::RegisterType();
    Projector::RegisterType();
    Terrain::RegisterType();
}

}  // namespace engine
