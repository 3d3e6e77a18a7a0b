#pragma once
// One fading track-mark strip: a flat mesh of up to 50 sections in a ring
// (two vertices a section, a quad between neighbours), laid by a mark origin
// one point per physics step. Section k starts to fade 3 + 0.2k s after the
// strip's first section and is gone 2 s later; the strip then goes back to
// its pool (its entity is deactivated) and says so. The arrays and the mesh
// are the strip's own and are kept across reuses.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

struct MarkSection {
    engine::Vector3 Pos;
    engine::Vector3 Normal;
    engine::Vector4 Tangent;
    engine::Vector3 Posl;   // left edge point
    engine::Vector3 Posr;   // right edge point
    float distance = 0;     // length of the strip up to this section
    uint8_t Intensity = 0;  // the alpha of its two vertices
    float startTime = 0;    // game time it was laid at
};

class SkidMarkSingle : public TEngineBehaviour {
public:
    static constexpr int MAX_MARKS = 50;
    static constexpr float GROUND_OFFSET = 0.02f;
    static constexpr float MIN_DISTANCE = 0.5f;
    static constexpr float MIN_SQR_DISTANCE = 0.25f;
    static constexpr float MAX_DISTANCE = 1.5f;
    static constexpr float MAX_SQR_DISTANCE = 2.25f;
    static constexpr float kMaxSectionGap = 1;  // seconds between sections before the strip ends
    static constexpr float kUvPerMetre = 1.71f;

    // Takes the strip afresh with the given width; it draws nothing yet.
    void Init(float origionWidth);
    // Lays a point; false when the strip takes no more (a jump, a pause):
    // the caller takes a new strip.
    bool AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity);
    // The alpha of the vertices of section index, 0 to 1.
    float GetIntensity(int index) const;

    engine::Event<> onMarkerBackToPool;

    // template
    engine::AssetRef<engine::Material> skidMarksMaterial;
    float markWidth = 0.35f;

    // state
    bool inited = false;  // a first section is in the mesh
    int markIndex = 0;    // sections laid since the strip was taken
    int triIndex = 0;     // next quad slot, 0..48
    float tPass = 0;      // seconds since the first section
    static constexpr float timeToStartDismiss = 3;
    static constexpr float everyDotDismiss = 0.2f;
    static constexpr float dismissDuration = 2;

    // mesh data
    std::array<engine::Vector3, MAX_MARKS * 2> vertices{};
    std::array<engine::Vector3, MAX_MARKS * 2> normals{};
    std::array<engine::Vector4, MAX_MARKS * 2> tangents{};
    std::array<engine::Color32, MAX_MARKS * 2> colors{};
    std::array<engine::Vector2, MAX_MARKS * 2> uvs{};
    std::array<int, (MAX_MARKS - 1) * 6> triangles{};
    engine::Mesh* StripMesh() { return mesh_; }

    // hooks
    void Update() override;
    void LateUpdate() override;

private:
    void AddMarkSection(const MarkSection& section);
    // Places the section and sets both sections' edges across the strip.
    void FillEdges(MarkSection& section, MarkSection& previous, bool both);
    void EnsureMesh();

    std::optional<MarkSection> last;
    std::optional<MarkSection> curr;
    bool meshUpdated = false;
    bool haveSetBounds = false;
    engine::Mesh* mesh_ = nullptr;  // owned by the strip's mesh filter
};

}  // namespace game
