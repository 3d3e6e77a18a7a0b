/*
 * Implements the material slots, mesh copies, world bounds and field registration of the renderer
 * components. Materials and meshes can be reached in two ways: the shared accessors hand out the
 * assigned asset itself, while material(), materials() and mesh() first replace it with a private
 * copy owned by the component. Once that has happened, the shared material accessors return the
 * copy too, because it now occupies the slot. Bounds come from the mesh or sprite, with the
 * renderer's position as the fallback.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// These strings are the JSON form of the values, so changing one breaks data already written with
// it. When reading, an unknown string falls back to the first pair of its list, which makes the
// order matter.
NLOHMANN_JSON_SERIALIZE_ENUM(ShadowCastingMode, {{ShadowCastingMode::Off, "Off"},
                                                 {ShadowCastingMode::On, "On"},
                                                 {ShadowCastingMode::TwoSided, "TwoSided"},
                                                 {ShadowCastingMode::ShadowsOnly, "ShadowsOnly"}})
NLOHMANN_JSON_SERIALIZE_ENUM(LightProbeUsage, {{LightProbeUsage::Off, "Off"},
                                               {LightProbeUsage::BlendProbes, "BlendProbes"},
                                               {LightProbeUsage::UseProxyVolume, "UseProxyVolume"},
                                               {LightProbeUsage::CustomProvided, "CustomProvided"}})
NLOHMANN_JSON_SERIALIZE_ENUM(ReflectionProbeUsage,
                             {{ReflectionProbeUsage::Off, "Off"},
                              {ReflectionProbeUsage::BlendProbes, "BlendProbes"},
                              {ReflectionProbeUsage::BlendProbesAndSkybox, "BlendProbesAndSkybox"},
                              {ReflectionProbeUsage::Simple, "Simple"}})
NLOHMANN_JSON_SERIALIZE_ENUM(SpriteDrawMode, {{SpriteDrawMode::Simple, "Simple"},
                                              {SpriteDrawMode::Sliced, "Sliced"},
                                              {SpriteDrawMode::Tiled, "Tiled"}})

// ---- Renderer

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }

// Replaces slot 0 only; further slots keep their materials.
void Renderer::SetSharedMaterial(Material* m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = m;
}

// Empty slots come back as null, so indexes in the result match the slots.
std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (const auto& m : materials_) out.push_back(m.get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& ms) { materials_.assign(ms.begin(), ms.end()); }

// Copies on first access and returns the same copy afterwards. The slot must exist, since the
// index is not checked. The test is against the copies, not their sources, so two slots sharing
// one material each end up with their own.
Material* Renderer::Instance(size_t slot) {
    Material* shared = materials_[slot].get();
    for (const auto& own : instances_)
        if (own.get() == shared) return shared;  // already this renderer's own
    // An empty slot gets a fresh material on the Standard shader instead of a copy.
    auto copy = shared ? std::make_unique<Material>(shared) : std::make_unique<Material>(Shader::Find("Standard"));
    copy->SetName((shared ? shared->name() : std::string("Default-Material")) + " (Instance)");
    // Taken before the move, which leaves copy null.
    Material* raw = copy.get();
    instances_.push_back(std::move(copy));
    materials_[slot] = raw;
    return raw;
}

Material* Renderer::material() {
    // Creates slot 0 when there is none, so this yields a material even on a bare renderer;
    // materials() returns an empty list in that case.
    if (materials_.empty()) materials_.resize(1);
    return Instance(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) out.push_back(Instance(i));
    return out;
}

// Transforms all eight corners because under rotation any of them can become an extreme. A unit
// cube turned 45 degrees about z gives a box about 1.41 wide in x and y. The box starts at the
// transformed lo corner, which is why the loop begins at 1; bits 0, 1 and 2 of i choose hi for x,
// y and z, so i = 5 means hi.x, lo.y, hi.z.
Bounds Renderer::WorldBoundsOf(const Bounds& local) const {
    const Transform& t = transform();
    const Vector3 lo = local.min(), hi = local.max();
    Bounds out(t.TransformPoint(lo), Vector3());
    for (int i = 1; i < 8; ++i) {
        const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        out.Encapsulate(t.TransformPoint(corner));
    }
    return out;
}

// A box without extent at the renderer's position, used by the derived types while they have no
// mesh or sprite.
Bounds Renderer::bounds() const { return Bounds(transform().position(), Vector3()); }

void Renderer::RegisterType() {
    ComponentRegistry::Register<Renderer>("Renderer")
        .Field("materials", &Renderer::materials_)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("lightProbeUsage", &Renderer::lightProbeUsage)
        .Field("reflectionProbeUsage", &Renderer::reflectionProbeUsage)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("sortingLayerName", &Renderer::sortingLayerName);
}

// ---- MeshFilter

Mesh* MeshFilter::mesh() {
    Mesh* shared = mesh_.get();
    // If another mesh has been assigned since the last copy, this test fails and a new copy is
    // made from that mesh.
    if (instance_ && shared == instance_.get()) return shared;
    // The new copy is built before the assignment destroys the previous one, so pointers from
    // earlier mesh() calls end here.
    instance_ = std::make_unique<Mesh>(shared);
    instance_->SetName((shared ? shared->name() : std::string("Mesh")) + " Instance");
    mesh_ = instance_.get();
    return instance_.get();
}

void MeshFilter::RegisterType() {
    ComponentRegistry::Register<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh_);
}

// ---- MeshRenderer

Bounds MeshRenderer::bounds() const {
    // Reads sharedMesh(), since going through mesh() would create a copy just to measure it.
    if (const auto* f = GetComponent<MeshFilter>(); f && f->sharedMesh())
        return WorldBoundsOf(f->sharedMesh()->bounds());
    return Renderer::bounds();
}

void MeshRenderer::RegisterType() { ComponentRegistry::Register<MeshRenderer>("MeshRenderer").Inherits<Renderer>(); }

// ---- SkinnedMeshRenderer

Bounds SkinnedMeshRenderer::bounds() const { return mesh_ ? WorldBoundsOf(mesh_->bounds()) : Renderer::bounds(); }

// Holds its mesh itself, so unlike MeshRenderer it registers a mesh field and needs no MeshFilter
// for its bounds.
void SkinnedMeshRenderer::RegisterType() {
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Inherits<Renderer>()
        .Field("mesh", &SkinnedMeshRenderer::mesh_)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

// ---- SpriteRenderer

Bounds SpriteRenderer::bounds() const { return sprite_ ? WorldBoundsOf(sprite_->bounds()) : Renderer::bounds(); }

// Color, flips, draw mode and size are registered as data here, but bounds() uses the sprite's own
// bounds alone.
void SpriteRenderer::RegisterType() {
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
        .Inherits<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite_)
        .Field("color", &SpriteRenderer::color_)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size);
}

}  // namespace engine
