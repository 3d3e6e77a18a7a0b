#pragma once
// World-wide physics settings and queries, on the current world's
// PhysicsWorld. Queries see the poses of the last physics step, plus
// everything changed through rigid bodies and colliders since; call
// SyncTransforms first to see transforms moved by hand in between.
//
// Casts report the first surface they meet ahead of their origin; a collider
// that already holds the origin (or overlaps the swept shape at its start) is
// not reported. An unlimited length (the default) reaches across the whole
// physics world.
#include <cstdint>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr float kInfinity = Mathf::Infinity;
    static constexpr uint32_t kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
    static constexpr uint32_t kAllLayers = LayerMask::kEverything;

    // settings
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Colliders on the two layers pass through each other and raise no events.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // simulation
    static void SyncTransforms();
    // One step by hand (the world's loop steps on its own).
    static void Simulate(float step);

    // rays
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider on the ray, once each, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // swept shapes; distance is how far the shape travelled. A zero radius or
    // zero-size box casts a ray.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                        const Quaternion& orientation = Quaternion::identity, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // colliders touching or inside the shape, in the order they were created
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity,
                                             uint32_t layerMask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
