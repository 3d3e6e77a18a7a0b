/*
 * Forwards the static physics calls to the PhysicsWorld service of the world that is current when
 * the call is made; no physics state is kept here. Settings, stepping and queries thus all act on
 * that one world. Queries that report a single hit clear the caller's RaycastHit before casting,
 * while those that gather several results fill a local vector and return it.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Looked up afresh on each call and not cached, so after a change of current world the next call
// already reaches the new world's physics.
PhysicsWorld& Current() { return World::Current().Service<PhysicsWorld>(); }
}  // namespace

Vector3 Physics::gravity() { return Current().gravity(); }
void Physics::SetGravity(const Vector3& gravity) { Current().SetGravity(gravity); }
bool Physics::queriesHitTriggers() { return Current().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { Current().SetQueriesHitTriggers(hit); }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    Current().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return Current().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() { Current().SyncTransforms(); }
void Physics::Simulate(float step) { Current().Simulate(step); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // The null hit pointer marks a yes-or-no query: the caller gets the result but no details of
    // what was struck.
    return Current().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared first so that a miss can't leave the details of an earlier cast in a reused hit.
    hit = RaycastHit{};
    return Current().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    // Cleared ahead of the length test, so the early return below also leaves a default hit.
    hit = RaycastHit{};
    const float length = d.magnitude();
    // Coincident points give no direction to cast along. Written as a negated comparison so that a
    // NaN length is turned away too.
    if (!(length > 0.0f)) return false;
    // The direction goes in unnormalised with the reach given apart: from (0,0,0) to (3,0,4), d is
    // (3,0,4) and length is 5. This relies on maxDistance being measured in world units, not in
    // multiples of d.
    return Current().Raycast(start, d, length, layerMask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
    // Hits keep the order PhysicsWorld wrote them in; no sorting is done here.
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    return Current().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    // PhysicsWorld takes orientation before direction, unlike the signature above.
    return Current().BoxCast(center, halfExtents, orientation, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Current().OverlapSphere(position, radius, layerMask, triggers, out);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Current().OverlapBox(center, halfExtents, orientation, layerMask, triggers, out);
    return out;
}

bool Physics::CheckSphere(const Vector3& position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Gathers the whole overlap list just to test it for emptiness, so it costs as much as
    // OverlapSphere and agrees with it on layers and triggers.
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

}  // namespace engine
