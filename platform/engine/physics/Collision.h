#pragma once
// What a contact callback receives about the other party of a touching pair.
// Normals point from the other collider towards the receiver, so a body
// resting on the ground sees normals pointing up.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Entity;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;            // on the other collider's surface
    Vector3 normal;           // unit, from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
    Handle<Collider> thisCollider;
    Handle<Collider> otherCollider;
};

// Lent to the callback for its duration; copy what you keep.
struct Collision {
    Handle<Collider> collider;           // the other collider
    Handle<Rigidbody> rigidbody;         // the body it moves with, if any
    Handle<Transform> transform;         // of that body, else of the collider
    Vector3 relativeVelocity;            // the other body's velocity minus the receiver's, before the step
    Vector3 impulse;                     // what the solver applied this step, towards the receiver
    std::vector<ContactPoint> contacts;  // empty in exit callbacks

    Entity* entity() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
