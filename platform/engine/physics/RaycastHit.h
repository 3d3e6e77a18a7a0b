#pragma once
// What a ray or shape cast reports, and whether triggers take part in a query.
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers() decides
    Ignore,
    Collide,
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;         // of the surface hit, unit length
    float distance = 0.0f;  // along the cast from its origin
    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;  // the body the collider moves with, if any
    Handle<Transform> transform;  // of that body, else of the collider
    int triangleIndex = -1;       // mesh and terrain colliders
};

}  // namespace engine
