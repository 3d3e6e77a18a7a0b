#pragma once
// A simulated body: the colliders on its entity and below (down to the next
// rigid body) form its shape. A dynamic body moves under gravity, forces and
// contacts, and its pose is written back to its transform after every
// physics step. A kinematic body follows its transform (or MovePosition /
// MoveRotation) and pushes dynamic bodies out of the way.
//
// Setting the transform of a dynamic body teleports it, keeping its velocity.
// Values set before the body first takes part (from a template, or right
// after AddComponent) are applied when it does.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyRec;
}

enum class ForceMode {
    Force,           // newtons, over the next step (mass matters)
    Acceleration,    // m/s², over the next step (mass ignored)
    Impulse,         // N·s, at once (mass matters)
    VelocityChange,  // m/s, at once (mass ignored)
};

class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    // pose of the entity (the body's centre of mass sits at centerOfMass from it)
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Moves the body over the next step: a kinematic body sweeps there and
    // pushes what it meets; a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // motion (world space; angular velocity in radians per second)
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // mass
    float mass() const { return mass_; }
    void SetMass(float mass);
    // In the entity's frame (turning with it, not scaled). Until set, the
    // volume-weighted centre of the body's colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // Drag d slows the body by the factor 1 / (1 + d · step) every physics step.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // flags
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    // Off: the body's colliders neither collide nor trigger nor answer queries; it still moves.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);
    // Sweeps fast small bodies between steps so they do not pass through thin walls.
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool continuous);

    // sleep: a body at rest for two seconds sleeps until touched, pushed or moved
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // forces, at the centre of mass unless a position is given
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode = ForceMode::Force);
    // A push away from an explosion. With d the distance from explosionPosition
    // to the body's world centre of mass: nothing when radius > 0 and d > radius;
    // otherwise the strength is explosionForce × (1 − d / radius), falling
    // linearly to zero at the rim (the full force everywhere when radius is 0).
    // The direction runs from the explosion point lowered by upwardsModifier
    // towards the centre of mass (straight up when they coincide), so a positive
    // modifier lifts the body. Applied at the centre of mass in the given mode.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // engine internals
    detail::BodyRec* physicsRecord() const { return rec_; }
    bool hasExplicitCenterOfMass() const { return explicitCom_; }

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsComponents();
    void Changed(uint32_t what) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    bool continuous_ = false;
    bool explicitCom_ = false;
    Vector3 com_;
    // held until the body takes part
    Vector3 pendingVelocity_;
    Vector3 pendingAngularVelocity_;
    bool pendingSleep_ = false;

    PhysicsWorld* world_ = nullptr;
    detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
