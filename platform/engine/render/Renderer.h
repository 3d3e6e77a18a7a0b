#pragma once
// What makes an entity visible: a renderer with its materials. Headless it
// keeps the enabled flag, the materials and the render settings the game
// sets. sharedMaterials are the assets the template names; material() makes
// this renderer's own copy on first use (named "<material> (Instance)") and
// puts it in the slot, so later tints touch this renderer only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Geometry.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };

class Renderer : public Behaviour {
public:
    // materials
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* m);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& ms);
    Material* material();
    void SetMaterial(Material* m) { SetSharedMaterial(m); }
    std::vector<Material*> materials();
    int materialCount() const { return static_cast<int>(materials_.size()); }

    // World-space box of what is drawn (the mesh bounds through the transform).
    virtual Bounds bounds() const;
    // Enabled on an active entity; nothing culls headless.
    bool isVisible() const { return isActiveAndEnabled(); }

    // render settings
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    static void RegisterType();

protected:
    Bounds WorldBoundsOf(const Bounds& local) const;

private:
    Material* Instance(size_t slot);

    std::vector<AssetRef<Material>> materials_;
    std::vector<std::unique_ptr<Material>> instances_;
};

class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* m) { mesh_ = m; }
    // This filter's own copy of the mesh, made on first use.
    Mesh* mesh();
    void SetMesh(Mesh* m) { SetSharedMesh(m); }

    static void RegisterType();

private:
    AssetRef<Mesh> mesh_;
    std::unique_ptr<Mesh> instance_;
};

class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
    static void RegisterType();
};

class SkinnedMeshRenderer : public Renderer {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void SetSharedMesh(Mesh* m) { mesh_ = m; }
    Bounds bounds() const override;
    bool updateWhenOffscreen = false;
    static void RegisterType();

private:
    AssetRef<Mesh> mesh_;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* s) { sprite_ = s; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    Bounds bounds() const override;

    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size = Vector2::one;
    static void RegisterType();

private:
    AssetRef<Sprite> sprite_;
    Color color_ = Color::white;
};

}  // namespace engine
