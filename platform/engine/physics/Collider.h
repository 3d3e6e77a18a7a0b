#pragma once
// The base of every collision shape. An enabled collider on an active entity
// takes part in the physics of its world: it joins the nearest enabled rigid
// body on its entity or above (solid colliders as parts of one compound
// body, triggers as separate volumes moving with it), or stands as static
// scenery when there is none.
//
// The shape follows the entity's transform, scale included. Fields set from
// templates take effect when the collider is enabled; setters at any time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Geometry.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderRec;
}

class Collider : public Behaviour {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };

    Collider();
    ~Collider() override;

    // A trigger reports overlaps (OnTrigger*) instead of colliding.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The enabled rigid body this collider moves with; null for static scenery.
    Rigidbody* attachedRigidbody() const;

    // The world-space box around the shape at the transform's current pose.
    virtual Bounds bounds() const = 0;

    // A ray against this collider alone (its layer and trigger flag do not matter).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The shape in world space as triangles, appended (navigation building).
    virtual void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // engine internals
    virtual Kind kind() const = 0;
    // Why the description cannot be simulated (empty when it can).
    virtual std::string Problem() const = 0;
    // False while a mesh or terrain has no data yet: it waits for it silently.
    virtual bool HasShape() const { return true; }
    uint32_t serial() const { return serial_; }
    detail::ColliderRec* physicsRecord() const { return rec_; }

protected:
    // A shape parameter changed: the physics shape is rebuilt before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsComponents();
    bool isTrigger_ = false;
    uint32_t serial_;  // stable for the collider's life: keys its contact pairs
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRec* rec_ = nullptr;
};

}  // namespace engine
