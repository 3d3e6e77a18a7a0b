/*
 * Builds, keeps and queries the walkable mesh of the current world. A build gathers static solid
 * colliders into one triangle list, hashes it with the settings, and looks for that key among
 * recent meshes and then in the scene's baked file before it runs Recast. Whatever the source, the
 * result is a block of tile bytes that Install copies into Detour. Those bytes stay unchanged and
 * can be shared between worlds, while each world owns its Detour mesh and query. Position and path
 * queries return false until a build or Load has succeeded, and a failed one leaves the world
 * without a mesh.
 */
#include "engine/physics/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// A missing key keeps the value s already has, so a partial object changes just what it names. A
// value of the wrong type throws; SceneSettings catches that and uses the defaults.
void from_json(const nlohmann::json& j, NavMeshBuildSettings& s) {
    s.agentRadius = j.value("agentRadius", s.agentRadius);
    s.agentHeight = j.value("agentHeight", s.agentHeight);
    s.agentClimb = j.value("agentClimb", s.agentClimb);
    s.agentSlope = j.value("agentSlope", s.agentSlope);
    s.cellSize = j.value("cellSize", s.cellSize);
    s.cellHeight = j.value("cellHeight", s.cellHeight);
    if (j.contains("layers")) {
        // A given list replaces the mask instead of adding to it. An empty list leaves 0, and then
        // no collider is eligible.
        s.layerMask = 0;
        for (const auto& name : j.at("layers")) {
            const int layer = LayerMask::NameToLayer(name.get<std::string>());
            if (layer < 0) {
                Debug::LogError("navigation settings: unknown layer '" + name.get<std::string>() + "'; skipped");
                continue;
            }
            s.layerMask |= 1u << layer;
        }
    }
}

namespace {

// These two size the stack arrays in CalculatePath. A corridor longer than 2048 polygons is cut
// off before the goal and reported as partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// A grid finer than this would take seconds and hundreds of megabytes.
constexpr long long kMaxCells = 16LL * 1024 * 1024;

// The deleters below hand each object back to the library that allocated it; plain delete would
// bypass the libraries' own allocators.
struct FreeNavMesh {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct FreeQuery {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Recast's own complaints go to the engine log.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // The text is built from the given length; warnings and progress messages are dropped.
        if (category == RC_LOG_ERROR) Debug::LogError("navigation mesh: " + std::string(msg, static_cast<size_t>(len)));
    }
};

// A mesh as Detour's tile bytes before they are set up (setting up writes
// links into them), with what it was made from. Shared by the worlds that
// use it and the process's recent meshes.
struct MeshBytes {
    // 0 stands for no mesh, and KeyOf does not produce it.
    uint64_t key = 0;
    NavMeshOrigin origin = NavMeshOrigin::Built;
    NavMeshBuildSettings settings;
    Bounds bounds;
    int polygons = 0;
    std::vector<unsigned char> tile;
};
using MeshPtr = std::shared_ptr<const MeshBytes>;

// The built mesh of one world.
class NavMeshData : public WorldService {
public:
    explicit NavMeshData(World&) {}
    // The query refers to the mesh, so it is freed first. settings keeps its old values, which
    // does no harm: readers come through Built, which gives nothing without a query.
    void Clear() {
        query.reset();
        mesh.reset();
        source.reset();
        bounds = Bounds();
        polygons = 0;
    }
    std::unique_ptr<dtNavMesh, FreeNavMesh> mesh;
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query;  // after mesh: it goes first
    // The bytes as they were before Detour wrote into its own copy; key, origin and Baked read
    // them from here.
    MeshPtr source;
    Bounds bounds;
    int polygons = 0;
    NavMeshBuildSettings settings;
};

// Meshes this process made or read lately, by key. Worlds may run on
// several threads, hence the lock.
class ReadyMeshes {
public:
    static constexpr size_t kKept = 8;
    std::atomic<bool> used{true};

    // A hit moves to the front, so the deque runs from most to least recently used. The pointer is
    // copied before the erase, which destroys the element it came from.
    MeshPtr Find(uint64_t key) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = recent_.begin(); it != recent_.end(); ++it) {
            if ((*it)->key != key) continue;
            MeshPtr found = *it;
            recent_.erase(it);
            recent_.push_front(found);
            return found;
        }
        return nullptr;
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        recent_.clear();
    }
    // There is no test for a duplicate key, as BuildFrom calls this after Find has missed. A ninth
    // mesh pushes out the one unused for longest; worlds that hold it keep their share.
    void Keep(MeshPtr mesh) {
        std::lock_guard<std::mutex> lock(mutex_);
        recent_.push_front(std::move(mesh));
        if (recent_.size() > kKept) recent_.pop_back();
    }

private:
    std::mutex mutex_;
    std::deque<MeshPtr> recent_;
};

// One list for the whole process. The language makes the first call's initialisation thread-safe;
// after that the mutex and the atomic flag take over.
ReadyMeshes& Ready() {
    static ReadyMeshes ready;
    return ready;
}

// A closed shape: its triangles, which bound it from below and above.
struct Solid {
    // Counted in indices, not triangles: a box of 12 triangles has an indexCount of 36.
    size_t firstIndex = 0;
    size_t indexCount = 0;
    Vector3 min;
    Vector3 max;
};

struct Geometry {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<Solid> solids;
};

// Twice the signed area of triangle o, a, b, with the sign telling the winding: (0,0), (1,0),
// (0,1) gives 1, and swapping the last two gives -1.
float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Where the vertical line through (x, z) meets a solid: its lowest and highest point.
bool VerticalExtent(const Geometry& g, const Solid& s, float x, float z, float& lo, float& hi) {
    // The limits start inverted, so a line that meets no triangle leaves hi below lo and the
    // function returns false.
    lo = Mathf::Infinity;
    hi = Mathf::NegativeInfinity;
    const Vector2 q(x, z);
    for (size_t i = s.firstIndex; i < s.firstIndex + s.indexCount; i += 3) {
        const Vector3& a = g.vertices[static_cast<size_t>(g.indices[i])];
        const Vector3& b = g.vertices[static_cast<size_t>(g.indices[i + 1])];
        const Vector3& c = g.vertices[static_cast<size_t>(g.indices[i + 2])];
        const Vector2 a2(a.x, a.z), b2(b.x, b.z), c2(c.x, c.z);
        const float area = Cross2(a2, b2, c2);
        if (std::fabs(area) < 1e-9f) continue;  // an upright face
        // Barycentric weights of q. Dividing by the signed area makes them positive inside for
        // either winding. For (0,0), (2,0), (0,2) and q = (0.5,0.5) the area term is 4 and the
        // weights are 0.5, 0.25 and 0.25; the same weights then blend the three heights.
        const float u = Cross2(b2, c2, q) / area, v = Cross2(c2, a2, q) / area, w = 1.0f - u - v;
        if (u < 0.0f || v < 0.0f || w < 0.0f) continue;
        const float y = a.y * u + b.y * v + c.y * w;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return hi >= lo;
}

// Decides which colliders count as ground or obstacle. A collider without a physics record is left
// out even when enabled, so the mesh follows what the physics world holds.
bool Eligible(const Collider& c, uint32_t layerMask) {
    if (!c.isActiveAndEnabled() || c.isTrigger() || !c.physicsRecord()) return false;
    const int layer = c.entity().layer();
    // The range test comes before the shift, because shifting by a negative or too large amount is
    // undefined.
    if (layer < 0 || layer >= LayerMask::kLayerCount || !((layerMask >> layer) & 1u)) return false;
    // Whatever moves with a rigid body could leave its place after the build, so just static
    // scenery is used.
    return c.attachedRigidbody() == nullptr;
}

void Gather(const Collider& c, Geometry& g) {
    const size_t firstVertex = g.vertices.size();
    const size_t firstIndex = g.indices.size();
    c.AppendTriangles(g.vertices, g.indices);
    // An unusable mesh appends nothing, and the code below needs at least one vertex to start its
    // bounds.
    if (g.vertices.size() == firstVertex) return;
    // Concave meshes and terrain are not treated as closed: they may be open surfaces, and filling
    // between their lowest and highest point would block the space between. A mesh marked convex
    // is taken at its word, with its own triangles standing for the hull.
    const bool closed = c.kind() == Collider::Kind::Box || c.kind() == Collider::Kind::Sphere ||
                        c.kind() == Collider::Kind::Capsule ||
                        (c.kind() == Collider::Kind::Mesh && static_cast<const MeshCollider&>(c).convex());
    if (!closed) return;
    Solid s;
    s.firstIndex = firstIndex;
    s.indexCount = g.indices.size() - firstIndex;
    s.min = s.max = g.vertices[firstVertex];
    for (size_t i = firstVertex; i < g.vertices.size(); ++i) {
        s.min = Vector3::Min(s.min, g.vertices[i]);
        s.max = Vector3::Max(s.max, g.vertices[i]);
    }
    g.solids.push_back(s);
}

// Recast voxelises surfaces only, so the inside of a tall solid would read as
// a room with a floor. Filling each column it covers leaves just its top.
void FillSolids(rcContext& ctx, const Geometry& g, const rcConfig& cfg, float agentHeight, rcHeightfield& hf) {
    for (const Solid& s : g.solids) {
        if (s.max.y - s.min.y < agentHeight) continue;  // no room to stand inside anyway
        // The range of cells under the solid's footprint, cut to the grid. With the grid starting
        // at 0 and cells of 0.25, a minimum x of 1.1 falls in cell 4. A solid outside the grid
        // would give an empty range.
        const int x0 = std::max(0, static_cast<int>(std::floor((s.min.x - cfg.bmin[0]) / cfg.cs)));
        const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((s.max.x - cfg.bmin[0]) / cfg.cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((s.min.z - cfg.bmin[2]) / cfg.cs)));
        const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((s.max.z - cfg.bmin[2]) / cfg.cs)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                float lo = 0.0f, hi = 0.0f;
                const float cx = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
                const float cz = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
                // Each column is sampled at its cell's centre; where that line misses the solid,
                // the rasterised surface stays as it is.
                if (!VerticalExtent(g, s, cx, cz, lo, hi)) continue;
                // Rounded outwards to whole steps above the grid's floor: a step of 0.2 with lo
                // 0.3 and hi 1.1 gives 1 to 6. The clamps keep the span at least one step thick
                // and inside the height Recast can store.
                const int smin =
                    std::clamp(static_cast<int>(std::floor((lo - cfg.bmin[1]) / cfg.ch)), 0, RC_SPAN_MAX_HEIGHT - 1);
                const int smax =
                    std::clamp(static_cast<int>(std::ceil((hi - cfg.bmin[1]) / cfg.ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
                // merged with the top face's span, which keeps its walkable area
                rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                          RC_NULL_AREA, cfg.walkableClimb);
            }
        }
    }
}

// Returns the first problem found, or an empty string. NaN compares false with everything, so a
// plain range test would let it through; hence the separate finiteness test. Settings read from a
// baked file pass through here too.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    const auto bad = [](float v) { return !std::isfinite(v); };
    if (bad(s.agentRadius) || s.agentRadius < 0.0f) return "agentRadius must be 0 or more";
    if (bad(s.agentHeight) || !(s.agentHeight > 0.0f)) return "agentHeight must be positive";
    if (bad(s.agentClimb) || s.agentClimb < 0.0f) return "agentClimb must be 0 or more";
    if (bad(s.agentSlope) || !(s.agentSlope > 0.0f) || s.agentSlope >= 90.0f) return "agentSlope must be in (0, 90)";
    if (bad(s.cellSize) || s.cellSize < 0.0f) return "cellSize must be 0 (automatic) or positive";
    if (bad(s.cellHeight) || !(s.cellHeight > 0.0f)) return "cellHeight must be positive";
    return {};
}

// Clears as well as logs, so a failure cannot leave a half-installed mesh behind. Returning false
// lets callers end with one return statement.
bool Fail(NavMeshData& data, const std::string& why) {
    data.Clear();
    Debug::LogError("navigation mesh: " + why + "; no mesh");
    return false;
}

// Used by Voxelise, which has no world data to clear: the reason travels back through why and the
// caller reports it.
bool Refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

// Recast's whole pipeline, from the gathered triangles to Detour's tile bytes.
bool Voxelise(const Geometry& g, const NavMeshBuildSettings& s, MeshBytes& out, std::string& why) {
    rcConfig cfg{};
    // Automatic size is half the agent's radius: 0.5 gives cells of 0.25, while 0.06 is held at
    // 0.05 to keep the grid from growing too fine.
    cfg.cs = s.cellSize > 0.0f ? s.cellSize : std::max(0.05f, s.agentRadius * 0.5f);
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Sizes become whole cells, each rounded against the agent. With cells of 0.2 both ways,
    // height 1.9 becomes 10, climb 0.5 becomes 2 and radius 0.5 becomes 3. Recast needs a height
    // of at least 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // The limit is 12 world units expressed in cells, so 48 at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are counted in cells, so their real area grows with the cell size: at 0.25, 64
    // cells are 4 square metres and 400 are 25. Isolated regions below the first limit are
    // dropped; those below the second are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour stores at most six vertices per polygon, so a larger number would be refused when the
    // tile is made.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    std::vector<float> verts;
    verts.reserve(g.vertices.size() * 3);
    for (const Vector3& v : g.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    const int nv = static_cast<int>(g.vertices.size());
    const int nt = static_cast<int>(g.indices.size() / 3);
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // room to stand on the highest surface
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, since the product of two ints could overflow and slip under the
    // limit. The limit equals 4096 x 4096 cells, or 1024 m a side at 0.25.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells)
        return Refuse(why, std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells of " +
                               std::to_string(cfg.cs) + " m are too many; set a larger cellSize");

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Refuse(why, "out of memory for the height field");
    // Every triangle starts unwalkable, and the next call raises those whose normal points up
    // within the slope limit. Winding matters here: a triangle facing down stays unwalkable but
    // still blocks.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, g.indices.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, g.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return Refuse(why, "the geometry could not be voxelised");
    // Must come after rasterising, so that the fill merges with the surface spans, and before the
    // filters, which judge headroom and ledges from the spans.
    FillSolids(ctx, g, cfg, s.agentHeight, *solid);
    // Order matters: low obstacles within climbing reach first become walkable, then spans beside
    // a drop and spans with too little headroom lose that mark again.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Refuse(why, "the compact height field could not be built");
    // The compact field holds what the later stages read, so the first one is released now to
    // lower peak memory.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so that queries can
    // treat the agent as a point. It has to happen before the distance field, from which the
    // regions are grown.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Refuse(why, "erosion failed");
    if (!rcBuildDistanceField(&ctx, *chf)) return Refuse(why, "the distance field could not be built");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Refuse(why, "the regions could not be built");

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Refuse(why, "the contours could not be built");
    if (contours->nconts == 0) return Refuse(why, "nothing is walkable for this agent");
    std::unique_ptr<rcPolyMesh, FreePolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return Refuse(why, "the polygons could not be built");
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return Refuse(why, "the detail mesh could not be built");
    if (poly->npolys == 0) return Refuse(why, "nothing is walkable for this agent");
    // Polygons refer to vertices by 16-bit numbers, and 0xffff is reserved for an empty slot.
    if (poly->nverts >= 0xffff) return Refuse(why, "too many vertices for one mesh; set a larger cellSize");
    // Detour's filter accepts a polygon when its flags share a bit with the mask, so a flag of 0
    // would make it unreachable. With flag 1 on each polygon, bit 0 of a caller's areaMask decides
    // whether the mesh can be used.
    for (int i = 0; i < poly->npolys; ++i) {
        poly->areas[i] = 0;  // "Walkable"
        poly->flags[i] = 1;  // its area's bit
    }

    // The params borrow the arrays of poly and detail, which must stay alive until
    // dtCreateNavMeshData returns. The agent's sizes go in as world units here, not as the cell
    // counts used in cfg.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* bytes = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &bytes, &size)) return Refuse(why, "the mesh data could not be made");
    // Copied into the vector and released at once with dtFree, because Detour allocated the block.
    out.tile.assign(bytes, bytes + size);
    dtFree(bytes);
    out.bounds.SetMinMax(Vector3(poly->bmin[0], poly->bmin[1], poly->bmin[2]),
                         Vector3(poly->bmax[0], poly->bmax[1], poly->bmax[2]));
    out.polygons = poly->npolys;
    out.settings = s;
    return true;
}

// FNV-1a, 64 bits: a key for ready meshes and a check on the bytes of a file.
class Hash {
public:
    // Each byte is mixed into the running value, so several calls give the same hash as one call
    // over the joined bytes, and order counts. Overflow of the unsigned product simply wraps.
    void Add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) value_ = (value_ ^ b[i]) * 0x100000001b3ULL;
    }
    // Hashes the raw bytes, so T must have no padding. 0.0 and -0.0 compare equal but hash apart,
    // which costs a needless build at worst.
    template <typename T>
    void AddValue(const T& v) {
        Add(&v, sizeof v);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ULL;
};

void AddSettings(Hash& h, const NavMeshBuildSettings& s) {
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight}) h.AddValue(f);
    h.AddValue(s.layerMask);
}

// Everything Voxelise reads, so equal keys make equal meshes.
uint64_t KeyOf(const Geometry& g, const NavMeshBuildSettings& s) {
    Hash h;
    // The tag, nine characters without the terminator, separates generations of keys. When
    // Voxelise starts giving other results for the same input, it has to change, or older baked
    // files would still match.
    h.Add("navmesh-1", 9);
    AddSettings(h, s);
    // Counts go in ahead of their data, so that a value cannot pass from one list to the next and
    // leave the hash unchanged.
    h.AddValue(g.vertices.size());
    for (const Vector3& v : g.vertices) {
        h.AddValue(v.x);
        h.AddValue(v.y);
        h.AddValue(v.z);
    }
    h.AddValue(g.indices.size());
    h.Add(g.indices.data(), g.indices.size() * sizeof(int));
    h.AddValue(g.solids.size());
    // Solids count separately because FillSolids reads them: marking a mesh convex leaves its
    // triangles alone but changes the result.
    for (const Solid& solid : g.solids) {
        h.AddValue(solid.firstIndex);
        h.AddValue(solid.indexCount);
        for (float f : {solid.min.x, solid.min.y, solid.min.z, solid.max.x, solid.max.y, solid.max.z}) h.AddValue(f);
    }
    const uint64_t key = h.value();
    return key ? key : 1;  // 0 means no mesh
}

// Turns shared bytes into this world's own Detour mesh and query. source is taken by value, so it
// survives the Clear that drops data.source, even when both are the same mesh.
bool Install(NavMeshData& data, MeshPtr source) {
    data.Clear();
    // Detour writes into the tile and, with DT_TILE_FREE_DATA, later frees it with dtFree. It
    // therefore gets a private copy from dtAlloc, and the shared bytes stay untouched.
    auto* bytes = static_cast<unsigned char*>(dtAlloc(source->tile.size(), DT_ALLOC_PERM));
    if (!bytes) return Fail(data, "out of memory for the mesh");
    std::memcpy(bytes, source->tile.data(), source->tile.size());
    data.mesh.reset(dtAllocNavMesh());
    if (!data.mesh ||
        dtStatusFailed(data.mesh->init(bytes, static_cast<int>(source->tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(bytes);  // a failed init does not take the data
        return Fail(data, "the mesh could not be set up");
    }
    data.query.reset(dtAllocNavMeshQuery());
    // 4096 is the size of the search's node pool. A path search that uses it up gives the best
    // route found so far, which CalculatePath reports as partial.
    if (!data.query || dtStatusFailed(data.query->init(data.mesh.get(), 4096)))
        return Fail(data, "the query could not be set up");
    data.bounds = source->bounds;
    data.polygons = source->polygons;
    data.settings = source->settings;
    data.source = std::move(source);
    return true;
}

// A baked file: a fixed header, then Detour's tile bytes.
constexpr uint32_t kFileMagic = 0x4d56414e;  // "NAVM"
constexpr uint32_t kFileVersion = 1;
// Written and read as raw memory, so the order and width of the fields are the file format, and
// numbers have the machine's byte order. Any change to them calls for a new kFileVersion.
struct FileHeader {
    uint32_t magic = kFileMagic;
    uint32_t version = kFileVersion;
    uint64_t key = 0;
    float settings[6] = {};
    uint32_t layerMask = 0;
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    int32_t polygons = 0;
    uint32_t tileSize = 0;
    // The fields before this one end at byte 76; these four bring tileHash to 80, a multiple of 8.
    uint32_t reserved = 0;  // no padding, so equal meshes give equal files
    uint64_t tileHash = 0;
};
static_assert(sizeof(FileHeader) == 88, "the file header's layout is fixed");

// Covers the tile bytes alone; Decode checks the header's fields one by one.
uint64_t TileHash(const std::vector<unsigned char>& tile) {
    Hash h;
    h.Add(tile.data(), tile.size());
    return h.value();
}

std::string Encode(const MeshBytes& m) {
    FileHeader h;
    h.key = m.key;
    const NavMeshBuildSettings& s = m.settings;
    // Decode reads the six values back by position, so both places must keep this order.
    const float settings[6] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
    std::memcpy(h.settings, settings, sizeof settings);
    h.layerMask = s.layerMask;
    const Vector3 mn = m.bounds.min(), mx = m.bounds.max();
    const float lo[3] = {mn.x, mn.y, mn.z}, hi[3] = {mx.x, mx.y, mx.z};
    std::memcpy(h.boundsMin, lo, sizeof lo);
    std::memcpy(h.boundsMax, hi, sizeof hi);
    h.polygons = m.polygons;
    h.tileSize = static_cast<uint32_t>(m.tile.size());
    h.tileHash = TileHash(m.tile);
    std::string out(sizeof h + m.tile.size(), '\0');
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + sizeof h, m.tile.data(), m.tile.size());
    return out;
}

// Copies the value out, because an offset into a byte buffer need not suit T's alignment. The
// caller must have made sure that offset plus size lies within the bytes.
template <typename T>
T At(const std::vector<unsigned char>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Whether Detour can set up and walk the tile without reading outside it:
// the sections its header counts fill the bytes exactly, and every index
// points inside its section.
bool TileSound(const std::vector<unsigned char>& t) {
    if (t.size() < sizeof(dtMeshHeader)) return false;
    const auto h = At<dtMeshHeader>(t, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    // The cap comes before any size is computed: about a million elements of a few dozen bytes
    // still fit the int arithmetic in section.
    constexpr int kMaxCount = 1 << 20;
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount, h.offMeshConCount})
        if (n < 0 || n > kMaxCount) return false;
    // only ground polygons, each with its detail mesh: the builder makes no off-mesh links
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount) return false;
    const auto section = [](size_t size, int count) {
        return static_cast<size_t>(dtAlign4(static_cast<int>(size) * count));
    };
    // The offsets follow the order in which Detour lays out a tile, each section starting where
    // the previous one ends. Four vertices of 12 bytes, for instance, put the polygons 48 bytes
    // after the vertices.
    const size_t header = section(sizeof(dtMeshHeader), 1);
    const size_t verts = header;
    const size_t polys = verts + section(sizeof(float) * 3, h.vertCount);
    const size_t links = polys + section(sizeof(dtPoly), h.polyCount);
    const size_t details = links + section(sizeof(dtLink), h.maxLinkCount);
    const size_t detailVerts = details + section(sizeof(dtPolyDetail), h.detailMeshCount);
    const size_t detailTris = detailVerts + section(sizeof(float) * 3, h.detailVertCount);
    const size_t bvNodes = detailTris + section(4, h.detailTriCount);
    const size_t offMesh = bvNodes + section(sizeof(dtBVNode), h.bvNodeCount);
    // Once the total matches exactly, each section is known to lie inside the buffer, and the
    // reads below need to check just the indices stored in the data.
    if (offMesh + section(sizeof(dtOffMeshConnection), h.offMeshConCount) != t.size()) return false;
    // Detour leans on finite coordinates: a NaN leaves its nearest-edge search with no edge at all.
    const auto finite = [&](size_t from, int floats) {
        for (int i = 0; i < floats; ++i)
            if (!std::isfinite(At<float>(t, from + sizeof(float) * static_cast<size_t>(i)))) return false;
        return true;
    };
    if (!std::isfinite(h.bvQuantFactor) || !finite(verts, 3 * h.vertCount) ||
        !finite(detailVerts, 3 * h.detailVertCount))
        return false;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k])) return false;
    // the builder marks the edges on a polygon's outline; a detail mesh without one leaves that search empty too
    constexpr unsigned char kAnyBoundaryEdge =
        DT_DETAIL_EDGE_BOUNDARY | (DT_DETAIL_EDGE_BOUNDARY << 2) | (DT_DETAIL_EDGE_BOUNDARY << 4);
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = At<dtPoly>(t, polys + sizeof(dtPoly) * static_cast<size_t>(i));
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND) return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            const unsigned short nei = p.neis[j];
            // A neighbour is stored as polygon number plus one: 0 is a border and 1 is polygon 0.
            // Values with DT_EXT_LINK name a side of the tile, not a polygon, so they are not
            // compared.
            if (!(nei & DT_EXT_LINK) && nei != 0 && nei - 1 >= h.polyCount) return false;
        }
        const auto d = At<dtPolyDetail>(t, details + sizeof(dtPolyDetail) * static_cast<size_t>(i));
        // Added as long long, since an unsigned sum near the top of its range would wrap and look
        // small.
        if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
            return false;
        bool outlined = false;
        for (unsigned int k = 0; k < d.triCount; ++k) {
            // Four bytes per triangle: three vertex numbers, then the edge flags.
            const size_t tri = detailTris + (d.triBase + k) * 4;
            // Numbers below p.vertCount mean the polygon's own vertices, and higher ones its
            // detail vertices: in a four-sided polygon, 5 is detail vertex 1.
            for (size_t c = 0; c < 3; ++c)
                if (t[tri + c] >= p.vertCount + d.vertCount) return false;
            outlined = outlined || (t[tri + 3] & kAnyBoundaryEdge) != 0;
        }
        if (!outlined) return false;
    }
    // A negative i marks an inner node and tells how far to skip, so just the upper limit is
    // tested against the polygons.
    for (int i = 0; i < h.bvNodeCount; ++i)
        if (At<dtBVNode>(t, bvNodes + sizeof(dtBVNode) * static_cast<size_t>(i)).i >= h.polyCount) return false;
    return true;
}

MeshPtr Refused(std::string& why, std::string reason) {
    why = std::move(reason);
    return nullptr;
}

// The mesh of a baked file, or null with the reason.
MeshPtr Decode(std::string_view bytes, std::string& why) {
    FileHeader h;
    // The size is checked before the header is copied, which also keeps the subtraction in the
    // tileSize test from wrapping below zero.
    if (bytes.size() < sizeof h) return Refused(why, "it is cut short");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != kFileMagic) return Refused(why, "it is not a navigation mesh");
    if (h.version != kFileVersion) return Refused(why, "it is of another version");
    if (h.tileSize != bytes.size() - sizeof h) return Refused(why, "its length is wrong");
    auto m = std::make_shared<MeshBytes>();
    m->tile.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sizeof h), bytes.end());
    if (TileHash(m->tile) != h.tileHash) return Refused(why, "its bytes are damaged");
    // A matching hash shows that the bytes are as they were written, not that they form a usable
    // tile, so the structure is tested on its own.
    if (!TileSound(m->tile)) return Refused(why, "its mesh is malformed");
    NavMeshBuildSettings& s = m->settings;
    s.agentRadius = h.settings[0];
    s.agentHeight = h.settings[1];
    s.agentClimb = h.settings[2];
    s.agentSlope = h.settings[3];
    s.cellSize = h.settings[4];
    s.cellHeight = h.settings[5];
    s.layerMask = h.layerMask;
    const std::string problem = CheckSettings(s);
    if (!problem.empty()) return Refused(why, "its settings are bad: " + problem);
    const Vector3 lo(h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]);
    const Vector3 hi(h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]);
    // One NaN or infinity among the six values makes the whole sum non-finite, so a single test
    // covers them.
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z) || h.polygons <= 0)
        return Refused(why, "its bounds are bad");
    m->bounds.SetMinMax(lo, hi);
    m->polygons = h.polygons;
    // The key is just carried along here: BakedFor compares it with the present colliders, whereas
    // Load accepts any.
    m->key = h.key;
    m->origin = NavMeshOrigin::Baked;
    return m;
}

// The active scene's baked mesh when it was made from this key.
MeshPtr BakedFor(uint64_t key) {
    const std::string scene = SceneManager::GetActiveScene().name;
    // a plain file name: a scene's name never leads out of the folder
    const auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    if (scene.empty() || !std::all_of(scene.begin(), scene.end(), plain)) return nullptr;
    const std::filesystem::path file = Resources::root() / (NavMesh::BakedPath(scene) + ".navmesh");
    std::ifstream in(file, std::ios::binary);
    // Baking is optional, so a missing file is passed over without a message.
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    MeshPtr m = Decode(bytes, why);
    if (!m) {
        Debug::LogError("navigation mesh: the baked mesh of scene '" + scene + "' is refused (" + why +
                        "); building it");
        return nullptr;
    }
    // The file is readable but its geometry or settings differ from the present ones; using it
    // would send agents through moved walls, so the caller builds afresh.
    if (m->key != key) {
        Debug::Log("navigation mesh: the baked mesh of scene '" + scene +
                   "' was made from other colliders; building it (run navmesh_bake after changing a scene)");
        return nullptr;
    }
    return m;
}

// Shared by all the Build overloads. The old mesh goes first, so after a failure at any step
// queries find nothing instead of a mesh of an earlier scene.
bool BuildFrom(const std::vector<Collider*>& colliders, const NavMeshBuildSettings& s) {
    NavMeshData& data = World::Current().Service<NavMeshData>();
    data.Clear();
    const std::string problem = CheckSettings(s);
    if (!problem.empty()) return Fail(data, "bad settings: " + problem);
    Geometry g;
    for (const Collider* c : colliders)
        if (Eligible(*c, s.layerMask)) Gather(*c, g);
    // Also protects Voxelise, whose bounds calculation reads the first vertex.
    if (g.indices.empty()) return Fail(data, "no solid static collider to walk on");
    // Vertices are hashed in the order gathered, so the same colliders in another order give
    // another key and a new build.
    const uint64_t key = KeyOf(g, s);
    ReadyMeshes& ready = Ready();
    // Read once, so that looking up and keeping agree even if another thread flips the switch
    // during the build.
    const bool useReady = ready.used.load();
    if (useReady) {
        if (MeshPtr m = ready.Find(key)) return Install(data, std::move(m));
        if (MeshPtr m = BakedFor(key)) {
            // Kept in memory too, so the next build with this key does not read and check the file
            // again.
            ready.Keep(m);
            return Install(data, std::move(m));
        }
    }
    auto built = std::make_shared<MeshBytes>();
    std::string why;
    if (!Voxelise(g, s, *built, why)) return Fail(data, why);
    // Voxelise leaves the key and origin alone. They must be set before Keep shares the mesh, as
    // holders see it as const from then on.
    built->key = key;
    built->origin = NavMeshOrigin::Built;
    if (useReady) ready.Keep(built);
    return Install(data, std::move(built));
}

NavMeshBuildSettings SceneSettings() {
    NavMeshBuildSettings s;
    const nlohmann::json& scene = SceneManager::activeSceneSettings();
    if (!scene.is_object() || !scene.contains("navMesh")) return s;
    try {
        s = scene.at("navMesh").get<NavMeshBuildSettings>();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("scene settings: bad 'navMesh' (") + e.what() + "); using the defaults");
        s = NavMeshBuildSettings{};
    }
    return s;
}

// The one gate for readers: null without a world, without the service, or when the last build
// failed. The query is the sign of success because Install creates it after the mesh.
NavMeshData* Built() {
    World* w = World::CurrentOrNull();
    NavMeshData* d = w ? w->FindService<NavMeshData>() : nullptr;
    return d && d->query ? d : nullptr;
}

// Detour's flags are 16 bits wide, so higher bits of the mask are cut off. A mask of -1 becomes
// 0xffff and matches any flagged polygon; 0 matches none.
dtQueryFilter Filter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu));
    f.setExcludeFlags(0);
    return f;
}

Vector3 ToVector(const float* p) { return Vector3(p[0], p[1], p[2]); }

// A box around p that reaches every part of the mesh.
void Everywhere(const NavMeshData& d, const float* p, float* extents) {
    // Extents are half sizes, measured to the farther side of the bounds. For a mesh from x 0 to
    // 10 and p at 25, that is max(25, 15) + 1 = 26, so the box covers -1 to 51. The extra unit
    // keeps a flat mesh from giving a box without thickness.
    const Vector3 mn = d.bounds.min(), mx = d.bounds.max();
    extents[0] = std::max(std::fabs(p[0] - mn.x), std::fabs(p[0] - mx.x)) + 1.0f;
    extents[1] = std::max(std::fabs(p[1] - mn.y), std::fabs(p[1] - mx.y)) + 1.0f;
    extents[2] = std::max(std::fabs(p[2] - mn.z), std::fabs(p[2] - mx.z)) + 1.0f;
}

// The upward normal of the polygon's surface at a point on it.
Vector3 SurfaceNormal(const NavMeshData& d, dtPolyRef ref, const float* at) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(d.mesh->getTileAndPolyByRef(ref, &tile, &poly)) || !tile->detailMeshes) return Vector3::up;
    // Detail meshes run parallel to the polygons, so the polygon's position in the tile's array
    // finds its own.
    const auto ip = static_cast<unsigned int>(poly - tile->polys);
    const dtPolyDetail& pd = tile->detailMeshes[ip];
    Vector3 best = Vector3::up;
    float bestDistance = Mathf::Infinity;
    for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
        Vector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const float* p = t[k] < poly->vertCount ? &tile->verts[poly->verts[t[k]] * 3]
                                                    : &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
            v[k] = ToVector(p);
        }
        Vector3 n = Vector3::Cross(v[1] - v[0], v[2] - v[0]).normalized();
        // The winding may point the normal down; walkable ground faces up, so it is turned over.
        if (n.y < 0.0f) n = -n;
        // the triangle under the point, else the one whose centre is nearest
        const Vector2 q(at[0], at[2]);
        const Vector2 a(v[0].x, v[0].z), b(v[1].x, v[1].z), c(v[2].x, v[2].z);
        // The point is inside when all three side tests agree in sign, whichever way the triangle
        // winds. The small tolerance keeps points on a shared edge from falling between two
        // triangles.
        const float d1 = Cross2(a, b, q), d2 = Cross2(b, c, q), d3 = Cross2(c, a, q);
        const bool inside =
            (d1 >= -1e-4f && d2 >= -1e-4f && d3 >= -1e-4f) || (d1 <= 1e-4f && d2 <= 1e-4f && d3 <= 1e-4f);
        // A degenerate triangle has a zero normal, and up is returned in its place.
        if (inside) return n.sqrMagnitude() > 0.0f ? n : Vector3::up;
        const Vector3 centre = (v[0] + v[1] + v[2]) / 3.0f;
        const float dist = (Vector2(centre.x, centre.z) - q).sqrMagnitude();
        if (dist < bestDistance && n.sqrMagnitude() > 0.0f) {
            bestDistance = dist;
            best = n;
        }
    }
    return best;
}

}  // namespace

bool NavMesh::Build() { return Build(SceneSettings()); }

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
    return BuildFrom(World::Current().Service<PhysicsWorld>().Colliders(), settings);
}

bool NavMesh::Build(const Entity& root) { return Build(root, SceneSettings()); }

bool NavMesh::Build(const Entity& root, const NavMeshBuildSettings& settings) {
    // Eligible reads the physics records, so pending changes are worked off before the colliders
    // are collected.
    World::Current().Service<PhysicsWorld>().Flush();
    return BuildFrom(root.GetComponentsInChildren<Collider>(), settings);
}

// Relative to the resource root and without the extension, which BakedFor adds when it opens the
// file.
std::string NavMesh::BakedPath(std::string_view scene) { return "NavMeshes/" + std::string(scene); }

void NavMesh::SetReadyMeshesUsed(bool used) {
    // Switching off bypasses baked files as well as recent meshes, so the next build runs Recast.
    // Meshes already installed in a world stay in use.
    Ready().used = used;
    if (!used) Ready().Forget();
}

NavMeshOrigin NavMesh::origin() {
    const NavMeshData* d = Built();
    return d && d->source ? d->source->origin : NavMeshOrigin::None;
}

uint64_t NavMesh::key() {
    const NavMeshData* d = Built();
    return d && d->source ? d->source->key : 0;
}

std::string NavMesh::Baked() {
    const NavMeshData* d = Built();
    // Encoded from the untouched source, since the live tile contains links that Detour wrote
    // during setup.
    return d && d->source ? Encode(*d->source) : std::string();
}

// Installs without comparing the key to the scene's colliders and without adding to the recent
// list. Refused bytes also remove the mesh that was there.
bool NavMesh::Load(std::string_view bytes) {
    NavMeshData& data = World::Current().Service<NavMeshData>();
    std::string why;
    MeshPtr m = Decode(bytes, why);
    if (!m) return Fail(data, "a baked mesh is refused (" + why + ")");
    return Install(data, std::move(m));
}

void NavMesh::Clear() {
    if (World* w = World::CurrentOrNull())
        if (auto* d = w->FindService<NavMeshData>()) d->Clear();
}

bool NavMesh::available() { return Built() != nullptr; }

Bounds NavMesh::bounds() {
    const NavMeshData* d = Built();
    return d ? d->bounds : Bounds();
}

int NavMesh::polygonCount() {
    const NavMeshData* d = Built();
    return d ? d->polygons : 0;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavMeshData* d = Built();
    // Written as a negation so that NaN is refused along with negative distances.
    if (!d || !(maxDistance >= 0.0f)) return false;
    const float p[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z};
    float extents[3];
    if (std::isfinite(maxDistance)) {
        // The search box needs some thickness even for a distance of 0, or rounding could make it
        // miss a surface the point lies on.
        extents[0] = extents[1] = extents[2] = std::max(maxDistance, 1e-3f);
    } else {
        Everywhere(*d, p, extents);
    }
    const dtQueryFilter filter = Filter(areaMask);
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing in the box is not a failure to Detour: it reports success with a zero
    // reference, so both are tested.
    if (dtStatusFailed(d->query->findNearestPoly(p, extents, &filter, &ref, nearest)) || !ref) return false;
    const Vector3 at = ToVector(nearest);
    const float distance = Vector3::Distance(at, sourcePosition);
    // The box reaches farther at its corners than the distance allows: 2 along each axis is about
    // 3.46 on the diagonal.
    if (distance > maxDistance) return false;
    hit.position = at;
    hit.normal = SurfaceNormal(*d, ref, nearest);
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    // Done first, so that a failed call leaves no corners of an earlier path.
    path.ClearCorners();
    NavMeshData* d = Built();
    if (!d) return false;
    const dtQueryFilter filter = Filter(areaMask);
    // how far an end may lie from the mesh and still count as on it
    const float near[3] = {std::max(2.0f, 4.0f * d->settings.agentRadius),
                           std::max(4.0f, 2.0f * d->settings.agentHeight),
                           std::max(2.0f, 4.0f * d->settings.agentRadius)};
    const float from[3] = {source.x, source.y, source.z};
    const float to[3] = {target.x, target.y, target.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Unlike the goal, a start away from the mesh ends the call: there is no wider search for it.
    if (dtStatusFailed(d->query->findNearestPoly(from, near, &filter, &startRef, start)) || !startRef) return false;
    bool offMesh = false;
    if (dtStatusFailed(d->query->findNearestPoly(to, near, &filter, &endRef, end)) || !endRef) {
        // a goal away from the mesh: head for the mesh point nearest to it
        float extents[3];
        Everywhere(*d, to, extents);
        if (dtStatusFailed(d->query->findNearestPoly(to, extents, &filter, &endRef, end)) || !endRef) return false;
        offMesh = true;
    }
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status = d->query->findPath(startRef, endRef, start, end, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // When the goal cannot be reached, findPath still succeeds with a corridor to the polygon it
    // found nearest to it; the last entry tells the two cases apart.
    const bool reached = polys[count - 1] == endRef;
    float goal[3] = {end[0], end[1], end[2]};
    // The route then ends at the point of the last polygon that lies closest to the wanted end.
    if (!reached) d->query->closestPointOnPoly(polys[count - 1], end, goal, nullptr);
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(d->query->findStraightPath(start, goal, polys, count, corners, nullptr, nullptr, &cornerCount,
                                                  kMaxCorners, 0)) ||
        cornerCount == 0)
        return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&corners[i * 3]));
    // Partial has three causes: the goal was off the mesh, the corridor stopped short, or Detour
    // itself flagged the result. The call still returns true, so callers must read the status to
    // know whether the path arrives.
    const bool partial = offMesh || !reached || dtStatusDetail(status, DT_PARTIAL_RESULT);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace engine
