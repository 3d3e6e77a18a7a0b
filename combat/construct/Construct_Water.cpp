/*
 * Builds a water body from the object's cell and its root's bound. OnUpdateObjectBound works out
 * offset, depth and size, SetBound turns the size into lattice counts and spacings, and then
 * GenerateMesh and FitTrigger shape mesh and trigger from those stored values, so they must run
 * after it. GenerateVertices and GenerateTriangles have to agree on the vertex order. OnEnable
 * subscribes to the event that calls for a new fit, and OnDisable ends that.
 */
#include "combat/construct/Construct_Water.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "combat/construct/BaseConstructModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/physics/BaseWaterSurface.h"
#include "combat/physics/FloatObject.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

constexpr float CELL_W = static_cast<float>(ConstructConstants::RECT_WIDTH);
constexpr float CELL_H = static_cast<float>(ConstructConstants::RECT_HEIGHT);

// Rows lie about one equilateral triangle's height apart.
constexpr float ROW_FACTOR = 0.5f * 1.732f;

}  // namespace

// fitting

ConstructRoot* Construct_Water::MyMapRoot() const {
    const auto* co = GetComponent<ConstructObject>();
    return co ? co->MyRoot.get() : nullptr;
}

XYZPos Construct_Water::Cell() const {
    const auto* co = GetComponent<ConstructObject>();
    return co ? co->pos : XYZPos{};
}

void Construct_Water::OnUpdateObjectBound() {
    const XYZPos p = Cell();
    const ConstructRoot* root = MyMapRoot();
    const XZPos bound = root ? root->boundXZ : XZPos{1, 1};

    // Vertices are generated from a corner at (0, 0, 0), while the object's origin is taken as the
    // middle of its cell's floor. The offset moves that corner to EDGE_INSET inside the map's edge
    // and lifts the top to SURFACE_HEIGHT: in column 2 the x shift is 0.2 - 2.5 * CELL_W.
    offset = -engine::Vector3((static_cast<float>(p.x) + 0.5f) * CELL_W - EDGE_INSET, -SURFACE_HEIGHT,
                              (static_cast<float>(p.z) + 0.5f) * CELL_W - EDGE_INSET);
    // Reaches from the surface down past level 0: on level 2 with underWaterDepth 1 it is 2 *
    // CELL_H + 2.5.
    depth = CELL_H * static_cast<float>(p.y) + SURFACE_HEIGHT + underWaterDepth;
    const float w = CELL_W * static_cast<float>(bound.x) - 2 * EDGE_INSET;
    const float h = CELL_W * static_cast<float>(bound.z) - 2 * EDGE_INSET;

    // Template data decides these; a water that cannot be built is left dry
    // rather than built wrong.
    if (!std::isfinite(depth) || depth <= 0 || !SetBound(w, h)) {
        if (!refusalLogged_) {
            refusalLogged_ = true;
            if (const auto& log = DLogError())
                log->L("construct water '" + entity().name() +
                       "': trangleL or underWaterDepth gives no buildable water; it stays dry");
        }
        ClearBody();
        return;
    }
    GenerateMesh();
    FitTrigger(w, h, p, bound);
}

// The lattice is stretched to fill the body exactly, so trangleL is only approached. With w = h =
// 10 and trangleL 1 there are 11 columns and 12 rows, spaced 10 / 10.5 = 0.952 along x and 10 / 12
// = 0.833 along z.
bool Construct_Water::SetBound(float w, float h) {
    if (!std::isfinite(trangleL) || trangleL <= 0 || !(w > 0) || !(h > 0)) return false;
    const float columns = std::trunc(w / trangleL + 1);
    const float rows = std::trunc(h / (trangleL * ROW_FACTOR) + 0.5f);
    // A body lower than half a row still needs one row.
    const double wc = std::max(columns, 1.0f), hc = std::max(rows, 1.0f);
    // Counted wide, so that a tiny trangleL is refused before it becomes an int.
    if (!((wc + 1) * (hc + 1) + 4 * (wc + hc + 2) <= MAX_LATTICE_VERTICES)) return false;
    w_count = static_cast<int>(wc);
    h_count = static_cast<int>(hc);
    // Each row has one gap of half width, so w_count columns cover w_count - 0.5 spacings.
    uWidth = w / (static_cast<float>(w_count) - 0.5f);
    uHeight = h / static_cast<float>(h_count);
    return true;
}

std::vector<engine::Vector3> Construct_Water::GenerateVertices() const {
    std::vector<engine::Vector3> v;
    v.reserve(static_cast<size_t>((w_count + 1) * (h_count + 1) + 4 * (w_count + h_count + 2)));
    // With w_count 3 and uWidth 2 an even row has x at 0, 1, 3, 5 and an odd row at 0, 2, 4, 5.
    const auto rowX = [this](int row, int j) {
        // Even rows start at 0 and odd rows end at w, so every row spans the
        // body and neighbouring rows are half a spacing apart.
        if (row % 2 == 0) return j == 0 ? 0.0f : uWidth * static_cast<float>(j) - uWidth / 2;
        return j == w_count ? uWidth * static_cast<float>(j) - uWidth / 2 : uWidth * static_cast<float>(j);
    };
    for (int i = 0; i <= h_count; ++i)
        for (int j = 0; j <= w_count; ++j) v.emplace_back(rowX(i, j), 0.0f, uHeight * static_cast<float>(i));

    const float back = uHeight * static_cast<float>(h_count);
    const float right = rowX(0, w_count);
    const auto edgePoint = [&v, this](float x, float z) {
        v.emplace_back(x, 0.0f, z);
        v.emplace_back(x, -depth, z);
    };
    // The walls get their own copies of the edge points and share no vertex with the top.
    // GenerateTriangles finds each wall by counting, so the order of these four loops must stay.
    for (int j = 0; j <= w_count; ++j) edgePoint(rowX(0, j), 0);
    for (int j = 0; j <= w_count; ++j) edgePoint(rowX(h_count, j), back);
    for (int i = 0; i <= h_count; ++i) edgePoint(0, uHeight * static_cast<float>(i));
    for (int i = 0; i <= h_count; ++i) edgePoint(right, uHeight * static_cast<float>(i));
    return v;
}

int Construct_Water::SetTrangles(std::vector<int>& list, int next, int p0, int p1, int p2, int p3, int p4, int p5) {
    assert(next >= 0 && static_cast<size_t>(next) + 6 <= list.size());
    int* out = list.data() + next;
    out[0] = p0;
    out[1] = p1;
    out[2] = p2;
    out[3] = p3;
    out[4] = p4;
    out[5] = p5;
    return next + 6;
}

std::vector<int> Construct_Water::GenerateTriangles() const {
    // Six indices for each lattice cell and each wall segment: 2 columns and 1 row give 2 cells
    // and 6 segments, so 48. SetTrangles writes into this size and never grows it.
    std::vector<int> list(static_cast<size_t>(6 * (2 * w_count + h_count * (w_count + 2))));
    int next = 0;
    const int stride = w_count + 1;
    // Clockwise seen from above, so the top faces up.
    for (int i = 0; i < h_count; ++i) {
        for (int j = 0; j < w_count; ++j) {
            const int p0 = i * stride + j, p1 = (i + 1) * stride + j;
            // The cut follows the shorter diagonal, p0 + 1 to p1 in an even row and p0 to p1 + 1
            // in an odd one, because the half-spacing shift changes sides from row to row.
            if (i % 2 == 0) next = SetTrangles(list, next, p0, p1, p0 + 1, p0 + 1, p1, p1 + 1);
            else next = SetTrangles(list, next, p0, p1, p1 + 1, p0, p1 + 1, p0 + 1);
        }
    }
    // Each wall: edge point k has its top at base + 2k and its bottom after
    // it; the two triangles of a segment face out of the body.
    const int front = stride * (h_count + 1);
    const int backWall = front + 2 * stride;
    const int left = backWall + 2 * stride;
    const int rightWall = left + 2 * (h_count + 1);
    // A wall's edge points run one way along its side; which way it faces
    // decides the winding.
    const auto wall = [&](int first, int segments, bool facesAlong) {
        for (int k = 0; k < segments; ++k) {
            const int t0 = first + 2 * k, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
            next = facesAlong ? SetTrangles(list, next, t0, t1, b0, t1, b1, b0)
                              : SetTrangles(list, next, t0, b0, t1, t1, b0, b1);
        }
    };
    // Front and back both run towards +x, left and right towards +z, so the walls of a pair need
    // opposite flags to face outwards.
    wall(front, w_count, true);
    wall(backWall, w_count, false);
    wall(left, h_count, false);
    wall(rightWall, h_count, true);
    assert(static_cast<size_t>(next) == list.size());
    return list;
}

void Construct_Water::GenerateMesh() {
    auto* filter = entity().GetOrAddComponent<engine::MeshFilter>();
    engine::Mesh* m = mesh.get();
    if (!m || filter->sharedMesh() != m) {
        m = filter->mesh();
        m->MarkDynamic();
        mesh = m;
    }
    std::vector<engine::Vector3> vertices = GenerateVertices();
    for (engine::Vector3& v : vertices) v += offset;
    // Emptied first, so that old indices cannot point past a shorter vertex list; the new vertices
    // go in before the triangles that index them.
    m->Clear();
    m->SetVertices(std::move(vertices));
    m->SetTriangles(GenerateTriangles());
    m->RecalculateNormals();
}

void Construct_Water::FitTrigger(float w, float h, const XYZPos& p, const XZPos& bound) {
    if (!trigger_) {
        trigger_ = entity().AddComponent<engine::BoxCollider>();
        trigger_->SetIsTrigger(true);
    }
    if (!surface_) {
        surface_ = entity().AddComponent<BaseWaterSurface>();
        surface_->YOffset = SURFACE_HEIGHT;
    }
    // The centre of the mesh's own box in object space: on y it is the mean of the top,
    // SURFACE_HEIGHT, and the bottom, SURFACE_HEIGHT - depth. EDGE_INSET cancels out because both
    // sides lose it.
    trigger_->SetCenter({(0.5f * static_cast<float>(bound.x) - static_cast<float>(p.x) - 0.5f) * CELL_W,
                         (SURFACE_HEIGHT - CELL_H * static_cast<float>(p.y) - underWaterDepth) * 0.5f,
                         (0.5f * static_cast<float>(bound.z) - static_cast<float>(p.z) - 0.5f) * CELL_W});
    trigger_->SetSize({w, depth, h});
    // In a battle this also turns the trigger back on when a good fit follows a refused one.
    trigger_->SetEnabled(BaseConstructModule::DesignScene(entity().world()) == nullptr);
}

// Mesh and trigger are kept, so a later fit can fill them again; before the first fit both handles
// are empty and nothing happens.
void Construct_Water::ClearBody() {
    if (engine::Mesh* m = mesh.get()) m->Clear();
    if (engine::BoxCollider* t = trigger_.get()) t->SetEnabled(false);
}

// hooks

void Construct_Water::OnEnable() {
    engine::World& world = entity().world();
    if (BaseConstructModule* design = BaseConstructModule::DesignScene(world)) {
        if (engine::Event<>* boundChanged = design->UpdateObjectBoundEvent())
            refitSub_ = boundChanged->Subscribe([this] { OnUpdateObjectBound(); });
        return;
    }
    // The event reports the roots built in this world, so others are passed over. The own root is
    // looked up when the event arrives, not at subscription.
    refitSub_ = ConstructRoot::onBuildInGameScene(world).Subscribe([this](ConstructRoot& built) {
        if (&built == MyMapRoot()) OnUpdateObjectBound();
    });
}

void Construct_Water::Start() { OnUpdateObjectBound(); }

void Construct_Water::OnDisable() {
    refitSub_ = {};
    // A volume that goes away reports no exits, so whatever floats in it is
    // let go here rather than left buoyed in the air (the water is taken
    // out with its map).
    if (BaseWaterSurface* surface = surface_.get()) {
        for (const auto& floating : surface->floatObjects)
            if (FloatObject* floater = floating.get()) floater->ReInitFloatObject();
        surface->floatObjects.clear();
    }
}

void RegisterConstruct_WaterTypes() {
    // A fit reads only trangleL and underWaterDepth as settings. It overwrites offset and depth
    // each time, and the counts and spacings once SetBound accepts the size.
    engine::ComponentRegistry::Register<Construct_Water>("Construct_Water")
        .Field("offset", &Construct_Water::offset)
        .Field("trangleL", &Construct_Water::trangleL)
        .Field("w_count", &Construct_Water::w_count)
        .Field("h_count", &Construct_Water::h_count)
        .Field("uWidth", &Construct_Water::uWidth)
        .Field("uHeight", &Construct_Water::uHeight)
        .Field("depth", &Construct_Water::depth)
        .Field("underWaterDepth", &Construct_Water::underWaterDepth);
}

}  // namespace game
