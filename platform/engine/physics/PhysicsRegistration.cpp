/*
 * Tells the component registry which physics components exist, the string name each goes by, and
 * which data members carry its fields. RegisterPhysicsComponents makes one chain of calls per
 * type, and each link pairs a field name with a pointer to the member it stands for, so the field
 * strings need not match the member names.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/BuiltinComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Registers this module's component types with the component registry.
void RegisterPhysicsComponents() {
    // isTrigger_ belongs to the Collider base, so the pointer names Collider, and each collider
    // type that offers the field lists it again.
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
    ComponentRegistry::Register<MeshCollider>("MeshCollider")
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("vertices", &MeshCollider::vertices_)
        .Field("triangles", &MeshCollider::triangles_)
        .Field("convex", &MeshCollider::convex_);
    // No isTrigger field is listed here, unlike the other four colliders.
    ComponentRegistry::Register<TerrainCollider>("TerrainCollider")
        .Field("resolution", &TerrainCollider::resolution_)
        .Field("size", &TerrainCollider::size_)
        .Field("heights", &TerrainCollider::heights_);
    // Nothing here checks the numbers; PhysicsWorld::Add replaces a mass or drag it cannot use
    // before the body is built.
    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("detectCollisions", &Rigidbody::detectCollisions_)
        .Field("continuousCollision", &Rigidbody::continuous_);
    ComponentRegistry::Register<ConstantForce>("ConstantForce")
        .Field("force", &ConstantForce::force_)
        .Field("relativeForce", &ConstantForce::relativeForce_)
        .Field("torque", &ConstantForce::torque_)
        .Field("relativeTorque", &ConstantForce::relativeTorque_);
}

}  // namespace engine
