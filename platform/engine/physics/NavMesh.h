#pragma once
// Navigation over the walkable ground of the current world, on Detour. The
// mesh is made from solid static colliders (those without a rigid body):
// every one in the world, or those under one entity (a map root), and made
// again after the map changes. Queries act on the current world's mesh; with
// none built they find nothing.
//
// Voxelising a level takes most of a second, so a build first looks for the
// mesh ready made: the active scene's baked file ("NavMeshes/<scene>.navmesh"
// under the resource root, written by the navmesh_bake tool), then the meshes
// this process made lately. Either is used only when its key, a hash of the
// gathered triangles and the settings, is the key of what would be built, so
// a ready mesh is always the one a build would make.
//
// Areas: every polygon is area 0 ("Walkable"); an area mask selects areas by
// bit, kAllAreas all of them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/LayerMask.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector3.h"

namespace engine {

class Entity;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
public:
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // Corner 0 is the start on the mesh; the last is the end (or, for a
    // partial path, the reachable point nearest to it).
    std::vector<Vector3> corners;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;         // of the mesh surface there, pointing up
    float distance = 0.0f;  // from the query point
    bool hit = false;
};

// The agent the mesh is made for, and the voxels it is measured in.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;   // the highest step walked up
    float agentSlope = 45.0f;  // the steepest walkable ground, in degrees
    float cellSize = 0.0f;     // horizontal voxel; 0: half the agent radius
    float cellHeight = 0.2f;
    uint32_t layerMask = LayerMask::kEverything;  // layers whose colliders count
};
// Read from JSON ({"agentRadius": 1.2, ...}); missing keys keep their defaults.
void from_json(const nlohmann::json& j, NavMeshBuildSettings& s);

// Where the current mesh came from.
enum class NavMeshOrigin { None, Built, Baked };

class NavMesh {
public:
    static constexpr int kAllAreas = -1;

    // The settings are the scene's "navMesh" settings when not given. False
    // (with the reason in the log) when no mesh could be made; the old one is dropped.
    static bool Build();
    static bool Build(const NavMeshBuildSettings& settings);
    static bool Build(const Entity& root);
    static bool Build(const Entity& root, const NavMeshBuildSettings& settings);
    static void Clear();
    static bool available();
    static Bounds bounds();
    static int polygonCount();
    static NavMeshOrigin origin();
    // The hash of the triangles and settings the current mesh was made from; 0 with none.
    static uint64_t key();

    // The current mesh as the bytes of a baked file; empty with none.
    static std::string Baked();
    // Makes a baked file's mesh the current one; false (with the reason in
    // the log) when the bytes are not a whole, sound mesh.
    static bool Load(std::string_view bytes);
    // The resource path of a scene's baked mesh.
    static std::string BakedPath(std::string_view scene);
    // Off, builds skip baked files and meshes made earlier, and those made
    // earlier are forgotten: for the bake tool, the test that a baked mesh is
    // a fresh build's, and benchmarks of a first load. For the whole process.
    static void SetReadyMeshesUsed(bool used);

    // True with a complete or partial path; false (status invalid, no corners)
    // when either end is off the mesh entirely or no area allows a path.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    // The nearest point of the mesh within maxDistance (which may be infinite).
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
};

}  // namespace engine
