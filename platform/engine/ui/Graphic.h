#pragma once
// A drawable interface element: a colour, a material and the mesh it would
// draw, plus whether it catches pointers (raycastTarget). The mesh is built
// by OnPopulateMesh (a quad over the rectangle by default; a custom graphic
// overrides it to build its own vertex list) and then passed through every
// enabled mesh modifier on the entity, which may rewrite the vertex stream.
// Meshes are rebuilt at the end of a frame in which something changed, or at
// once when the game reads them.
//
// Fades (CrossFadeColor, CrossFadeAlpha) land at once headless; their result
// is the renderer colour that tints the element on top of its own colour.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class Canvas;
class Mesh;
class RectTransform;

struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;
    Vector4 uv2;
    Vector4 uv3;
};

// The vertex list and triangles a graphic is building.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const Vector3& position, Color32 color, Vector4 uv0);
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int a, int b, int c);
    // four corners clockwise from the bottom left
    void AddUIVertexQuad(const UIVertex quad[4]);
    // every three vertices make a triangle
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    void AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices);
    void PopulateUIVertex(UIVertex& v, int i) const { v = vertices_[static_cast<size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { vertices_[static_cast<size_t>(i)] = v; }
    // The triangles as a flat list of three vertices each.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    void FillMesh(Mesh& mesh) const;

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

// Rewrites a graphic's vertices after it has built them.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public Behaviour {
public:
    // appearance
    const Color& color() const { return color_; }
    void SetColor(const Color& c);
    float alpha() const { return color_.a; }
    void SetAlpha(float a);
    Material* material() const;
    void SetMaterial(Material* m);
    static Material* defaultGraphicMaterial();  // shader "UI/Default"
    virtual Texture* mainTexture() const { return nullptr; }

    // The tint fades leave on top of color (the selectable transitions use it).
    const Color& canvasRendererColor() const { return rendererColor_; }
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // colour * tint * the canvas groups' alpha: what would reach the screen
    Color finalColor() const;

    // pointers
    bool raycastTarget = true;
    // Whether a pointer at sp may hit this graphic (its canvas groups let it).
    virtual bool Raycast(Vector2 sp, const Camera* eventCamera) const;

    // placement
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Draw order within its canvas (later on top); -1 when not drawn.
    int depth() const;

    // mesh
    void SetVerticesDirty();
    void SetMaterialDirty() {}
    void SetLayoutDirty() {}
    void SetAllDirty() { SetVerticesDirty(); }
    bool dirty() const { return dirty_; }
    void Rebuild();
    // The built mesh (rebuilt first when something changed).
    const std::vector<UIVertex>& vertices();
    const std::vector<int>& indices();

    // layout
    virtual void SetNativeSize() {}
    virtual float preferredWidth() { return 0.0f; }
    virtual float preferredHeight() { return 0.0f; }

    void OnEnable() override;
    static void RegisterType();

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color color_ = Color::white;

private:
    AssetRef<Material> material_;
    Color rendererColor_ = Color::white;
    VertexHelper mesh_;
    bool dirty_ = true;
};

// A graphic that masks can clip.
class MaskableGraphic : public Graphic {
public:
    bool maskable = true;
    static void RegisterType();
};

// A mesh modifier component (outline, gradient, skew ...).
class BaseMeshEffect : public Behaviour, public IMeshModifier {
public:
    Graphic* graphic() const;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
