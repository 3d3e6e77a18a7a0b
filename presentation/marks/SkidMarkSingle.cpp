/*
 * Turns a stream of ground points into a ribbon mesh that fades from its oldest end. AddSkidMark
 * filters points by distance and time and keeps the two newest sections; FillEdges widens them and
 * AddMarkSection copies them into ring arrays. Update lowers the alphas, and LateUpdate uploads
 * the arrays when meshUpdated is set. Init has to precede the first point of each use, since it
 * clears what the last one left.
 */
#include "presentation/marks/SkidMarkSingle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// Truncates, so 0.5 gives 127. There is no clamp: the input has to lie within 0 to 1.
uint8_t IntensityByte(float intensity) { return static_cast<uint8_t>(static_cast<int>(intensity * 255)); }
}  // namespace

void SkidMarkSingle::EnsureMesh() {
    if (mesh_) return;
    auto* filter = entity().GetOrAddComponent<engine::MeshFilter>();
    entity().GetOrAddComponent<engine::MeshRenderer>();
    mesh_ = filter->mesh();
    mesh_->MarkDynamic();
}

// Zeroed triangles all name vertex 0 and have no area, so a cleared strip draws nothing. The mesh
// is kept, and meshUpdated makes the next LateUpdate replace the old picture.
void SkidMarkSingle::Init(float origionWidth) {
    EnsureMesh();
    markIndex = 0;
    triIndex = 0;
    tPass = 0;
    inited = false;
    markWidth = origionWidth;
    vertices.fill({});
    normals.fill({});
    tangents.fill({});
    colors.fill({});
    uvs.fill({});
    triangles.fill(0);
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
        renderer->receiveShadows = false;
        renderer->lightProbeUsage = engine::LightProbeUsage::Off;
        if (skidMarksMaterial) renderer->SetSharedMaterial(skidMarksMaterial.get());
    }
    last.reset();
    curr.reset();
    meshUpdated = true;
}

void SkidMarkSingle::FillEdges(MarkSection& section, MarkSection& previous, bool both) {
    const engine::Vector3 d = section.Pos - previous.Pos;
    const engine::Vector3 s = engine::Vector3::Cross(d, section.Normal).normalized();
    const engine::Vector3 half = s * (markWidth * 0.5f);
    section.Posl = section.Pos + half;
    section.Posr = section.Pos - half;
    section.Tangent = engine::Vector4(s.x, s.y, s.z, 1);
    if (both) {
        previous.Posl = previous.Pos + half;
        previous.Posr = previous.Pos - half;
        previous.Tangent = section.Tangent;
        section.distance = d.magnitude();
    } else {
        section.distance = previous.distance + d.magnitude();
    }
}

bool SkidMarkSingle::AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity) {
    const engine::Vector3 p = pos + normal * 0.01f;
    const MarkSection* newest = curr ? &*curr : (last ? &*last : nullptr);
    // Under 0.5 m from the newest point nothing is laid, yet true keeps the caller on this strip.
    // As this precedes the time check, an origin that barely moves does not end the strip.
    if (newest && (p - newest->Pos).sqrMagnitude() < MIN_SQR_DISTANCE) return true;
    if (curr && (p - curr->Pos).sqrMagnitude() > MAX_SQR_DISTANCE) return false;
    // A lone start point is not in the mesh yet, so it can be dropped and the strip begun again
    // here.
    if (!curr && last && (p - last->Pos).sqrMagnitude() > MAX_SQR_DISTANCE) last.reset();
    const float now = engine::Time::time();
    if (curr && now - curr->startTime > kMaxSectionGap) return false;

    MarkSection section;
    section.Pos = p;
    section.Normal = normal;
    section.Intensity = IntensityByte(intensity);
    // One point has no direction, so it waits in last; the second point puts both into the mesh.
    if (!last) {
        last = section;
        return true;
    }
    section.startTime = now;
    if (!curr) {
        curr = section;
        FillEdges(*curr, *last, true);
        AddMarkSection(*last);
        AddMarkSection(*curr);
        return true;
    }
    last = curr;
    curr = section;
    FillEdges(*curr, *last, false);
    AddMarkSection(*curr);
    return true;
}

void SkidMarkSingle::AddMarkSection(const MarkSection& section) {
    const int a = markIndex % MAX_MARKS;
    const auto v = static_cast<size_t>(2 * a);
    vertices[v] = section.Posl;
    vertices[v + 1] = section.Posr;
    normals[v] = normals[v + 1] = section.Normal;
    tangents[v] = tangents[v + 1] = section.Tangent;
    colors[v] = colors[v + 1] = engine::Color32{0, 0, 0, section.Intensity};
    uvs[v] = engine::Vector2(0, section.distance * kUvPerMetre);
    uvs[v + 1] = engine::Vector2(1, section.distance * kUvPerMetre);
    // Section 50 reuses slot 0, and its quad joins vertices 98 and 99 to 0 and 1. By then triIndex
    // is back at 0, so it replaces the quad between sections 0 and 1, which used the vertices just
    // overwritten.
    if (markIndex > 0) {
        const int b = 2 * a;
        int c = b - 2;
        int e = b - 1;
        if (c < 0) c += MAX_MARKS * 2;
        if (e < 0) e += MAX_MARKS * 2;
        const auto t = static_cast<size_t>(triIndex * 6);
        triangles[t] = c;
        triangles[t + 1] = b;
        triangles[t + 2] = e;
        triangles[t + 3] = b;
        triangles[t + 4] = b + 1;
        triangles[t + 5] = e;
        triIndex = (triIndex + 1) % (MAX_MARKS - 1);
        meshUpdated = true;
    } else {
        inited = true;
    }
    ++markIndex;
}

// Gives the alpha as faded so far, not as laid.
float SkidMarkSingle::GetIntensity(int index) const {
    return static_cast<float>(colors[static_cast<size_t>(2 * (index % MAX_MARKS))].a) / 255.0f;
}

void SkidMarkSingle::Update() {
    if (!inited) return;
    tPass += engine::Time::deltaTime();
    const float t = tPass - timeToStartDismiss;
    if (t <= 0) return;
    // At t = 3.1 with 15 or more sections, b is 15 and first is 15 - 9 = 6, so sections 6 to 14
    // are updated; section 14 gets 1 - 0.3 / 2 = 0.85. The timing goes by section number, not by
    // when a section was laid.
    const int b = static_cast<int>(t / everyDotDismiss);
    const int first = std::max(b - (static_cast<int>(dismissDuration / everyDotDismiss) - 1), 0);
    const int bound = std::min(b, markIndex);
    for (int k = first; k < bound; ++k) {
        const float intensity =
            engine::Mathf::Clamp01(1 - (t - everyDotDismiss * static_cast<float>(k)) / dismissDuration);
        const auto e = static_cast<uint8_t>(static_cast<int>(intensity * 255));
        const auto slot = static_cast<size_t>(2 * (k % MAX_MARKS));
        // The fade only lowers alpha: a faint section keeps its own until the fade falls to it.
        if (colors[slot].a >= e) colors[slot] = colors[slot + 1] = engine::Color32{0, 0, 0, e};
    }
    meshUpdated = true;
    // Ten sections need b = 19, so t = 3.8 and tPass = 6.8 s. The entity is inactive before the
    // event fires, so a listener finds the strip already idle.
    if (first >= markIndex) {
        entity().SetActive(false);
        onMarkerBackToPool.Invoke();
    }
}

void SkidMarkSingle::LateUpdate() {
    EnsureMesh();
    if (!haveSetBounds) {
        // Fixed huge bounds: the engine never recomputes them nor culls the strip.
        mesh_->SetBounds(engine::Bounds(engine::Vector3::zero, engine::Vector3(10000, 10000, 10000)));
        haveSetBounds = true;
    }
    if (!meshUpdated) return;
    meshUpdated = false;
    mesh_->SetVertices({vertices.begin(), vertices.end()});
    mesh_->SetNormals({normals.begin(), normals.end()});
    mesh_->SetTangents({tangents.begin(), tangents.end()});
    mesh_->SetColors32({colors.begin(), colors.end()});
    mesh_->SetUV({uvs.begin(), uvs.end()});
    mesh_->SetTriangles({triangles.begin(), triangles.end()}, 0, false);
}

void RegisterSkidMarkSingleTypes() {
    // A registered markWidth holds only until Init overwrites it.
    engine::ComponentRegistry::Register<SkidMarkSingle>("SkidMarkSingle")
        .Field("skidMarksMaterial", &SkidMarkSingle::skidMarksMaterial)
        .Field("markWidth", &SkidMarkSingle::markWidth);
}

}  // namespace game
