#pragma once
// A steady push on the rigid body of the same entity, applied in every physics
// step while enabled: force and torque in world space, the relative ones in
// the body's local space (force mode: newtons and newton-metres).
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;

class ConstantForce final : public Behaviour {
public:
    const Vector3& force() const { return force_; }
    void SetForce(const Vector3& force) { force_ = force; }
    const Vector3& relativeForce() const { return relativeForce_; }
    void SetRelativeForce(const Vector3& force) { relativeForce_ = force; }
    const Vector3& torque() const { return torque_; }
    void SetTorque(const Vector3& torque) { torque_ = torque; }
    const Vector3& relativeTorque() const { return relativeTorque_; }
    void SetRelativeTorque(const Vector3& torque) { relativeTorque_ = torque; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterPhysicsComponents();
    Vector3 force_;
    Vector3 relativeForce_;
    Vector3 torque_;
    Vector3 relativeTorque_;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
