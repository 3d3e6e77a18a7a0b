/*
 * Builds the vertices of interface elements and keeps them up to date. A change marks a graphic
 * dirty and queues it in the UIRegistry; Rebuild then has OnPopulateMesh fill a VertexHelper and
 * lets the mesh modifiers on the same entity rework it. Reading vertices or indices rebuilds first
 * when needed. Tint from fades and canvas groups stays outside the mesh and enters through
 * finalColor.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/MathJson.h"
#include "engine/render/Mesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRegistry.h"

namespace engine {

// ---- VertexHelper

void VertexHelper::AddVert(const Vector3& position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

// Corners have to run around the outline, as the triangles share the diagonal from first to third.
// With 4 vertices present, the indices are 4, 5, 6 and 6, 7, 4.
void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    const int start = currentVertCount();
    for (int i = 0; i < 4; ++i) vertices_.push_back(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

// Every three vertices form a triangle. Of 7 vertices, the last is added but no triangle uses it.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    const int start = currentVertCount();
    vertices_.insert(vertices_.end(), stream.begin(), stream.end());
    for (int i = 0; i + 2 < static_cast<int>(stream.size()); i += 3)
        AddTriangle(start + i, start + i + 1, start + i + 2);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices) {
    const int start = currentVertCount();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // Incoming indices count from the start of their own list, so they are shifted past the
    // vertices already here.
    for (int i : indices) indices_.push_back(start + i);
}

// Writes one vertex per index, so shared corners are repeated: a quad with 4 vertices and 6
// indices becomes 6 vertices.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    std::vector<Vector3> pos;
    std::vector<Color32> col;
    std::vector<Vector2> uv;
    pos.reserve(vertices_.size());
    for (const UIVertex& v : vertices_) {
        pos.push_back(v.position);
        col.push_back(v.color);
        uv.emplace_back(v.uv0.x, v.uv0.y);
    }
    // Old data goes first, and the triangles are set last because they refer to the new vertices.
    mesh.Clear();
    mesh.SetVertices(std::move(pos));
    mesh.SetColors32(std::move(col));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(indices_);
}

// ---- Graphic

Material* Graphic::defaultGraphicMaterial() {
    // Made on first use and shared by all graphics without a material of their own, so changing it
    // changes them all.
    static Material material(Shader::Find("UI/Default"));
    return &material;
}

Material* Graphic::material() const {
    Material* m = material_.get();
    return m ? m : defaultGraphicMaterial();
}

void Graphic::SetMaterial(Material* m) { material_ = m; }

void Graphic::SetColor(const Color& c) {
    // An equal colour skips the rebuild, so setting it every frame costs little.
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    SetColor(c);
}

// Takes effect at once and on rendererColor_ only, so color_ is kept and no rebuild is queued.
void Graphic::CrossFadeColor(const Color& target, float, bool, bool useAlpha, bool useRGB) {
    if (useRGB) {
        rendererColor_.r = target.r;
        rendererColor_.g = target.g;
        rendererColor_.b = target.b;
    }
    if (useAlpha) rendererColor_.a = target.a;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { rendererColor_.a = alpha; }

Color Graphic::finalColor() const {
    Color c = color_ * rendererColor_;
    // The alphas multiply: 0.8 in the colour, 0.5 in the renderer colour and 0.5 from the groups
    // give 0.2.
    c.a *= CanvasGroup::CombinedAlpha(entity());
    return c;
}

bool Graphic::Raycast(Vector2, const Camera*) const {
    return isActiveAndEnabled() && CanvasGroup::AllowsRaycasts(entity());
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return entity().GetComponentInParent<Canvas>(); }

// The position in drawing order under the canvas, found by walking parents before children and
// counting enabled graphics on active entities. It is -1 without a canvas or when this graphic is
// inactive. Each call walks the tree again.
int Graphic::depth() const {
    const Canvas* c = canvas();
    if (!c || !isActiveAndEnabled()) return -1;
    int order = 0;
    std::vector<const Entity*> stack{&c->entity()};
    while (!stack.empty()) {
        const Entity* e = stack.back();
        stack.pop_back();
        if (!e->activeInHierarchy()) continue;
        for (const auto& comp : e->components()) {
            const auto* g = ComponentCast<const Graphic>(comp.get());
            if (!g || !g->enabled()) continue;
            if (g == this) return order;
            ++order;
        }
        // Pushed in reverse, so the first child is popped first and siblings count in order.
        for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
    }
    return -1;
}

void Graphic::SetVerticesDirty() {
    // A dirty graphic is already queued, so several changes before a rebuild queue it once.
    if (dirty_) return;
    dirty_ = true;
    entity().world().Service<UIRegistry>().MarkDirty(*this);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    const Color32 c(color_);
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector4(0, 0, 0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector4(0, 1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector4(1, 1, 0, 0));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector4(1, 0, 0, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::Rebuild() {
    // Cleared before the mesh is built, so a change made during the build can mark the graphic
    // dirty again.
    dirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    // Modifiers run in component order, each on the result of the one before; disabled ones are
    // skipped.
    for (const auto& comp : entity().components()) {
        auto* modifier = ComponentCast<IMeshModifier>(comp.get());
        if (!modifier) continue;
        if (const auto* b = ComponentCast<const Behaviour>(comp.get()); b && !b->enabled()) continue;
        modifier->ModifyMesh(mesh_);
    }
}

const std::vector<UIVertex>& Graphic::vertices() {
    if (dirty_) Rebuild();
    return mesh_.vertices();
}

const std::vector<int>& Graphic::indices() {
    if (dirty_) Rebuild();
    return mesh_.indices();
}

void Graphic::OnEnable() {
    // A flag left set from before would make SetVerticesDirty return early and the graphic would
    // not be queued.
    dirty_ = false;
    SetVerticesDirty();
}

void Graphic::RegisterType() {
    ComponentRegistry::Register<Graphic>("Graphic")
        .Field("color", &Graphic::color_)
        .Field("material", &Graphic::material_)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

void MaskableGraphic::RegisterType() {
    ComponentRegistry::Register<MaskableGraphic>("MaskableGraphic")
        .Inherits<Graphic>()
        .Field("maskable", &MaskableGraphic::maskable);
}

// ---- BaseMeshEffect

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

// The mesh still contains this effect's changes, so it has to be built again without them.
void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
