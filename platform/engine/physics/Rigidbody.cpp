/*
 * Keeps a rigid body's settings and carries pose, velocity and force calls to its Bullet body once
 * one exists. Most access goes through Live, which flushes the world's pending work before handing
 * out the body. Without a body, poses go to the transform, velocities and sleep wait in pending
 * fields, and forces are dropped. Settings are stored in members first and then announced through
 * Changed as BodyChange bits. For a kinematic body the transform supplies the pose, and velocity,
 * sleep and force calls have no effect.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsDetail.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {
// The simulated body, once built (values change only through it from then on).
btRigidBody* Live(PhysicsWorld* world, detail::BodyRec* rec) {
    // No world or no record means the body is not registered, so callers take their fallback path.
    if (!world || !rec) return nullptr;
    // Must come before reading the body, since the flush may be what builds it. The result can
    // still be null, so each caller that uses it tests it.
    world->Flush();
    return rec->body.get();
}

bool CheckFinite(const Vector3& v, const Rigidbody& rb, const char* what) {
    if (Finite(v)) return true;
    Debug::LogError(std::string("physics: Rigidbody on '") + rb.entity().name() + "' was given a " + what +
                    " that is not finite; ignored");
    return false;
}

// The world inertia tensor applied to a vector: for torques that ask for an angular acceleration.
btVector3 InertiaTimes(const btRigidBody& body, const btVector3& v) {
    // Bullet keeps the inverse inertia as a diagonal in the body's own axes, so the vector is
    // turned into those axes, divided by the inverse and turned back. With an inverse of 0.5, a
    // local component of 3 becomes 6.
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    const btVector3 inv = body.getInvInertiaDiagLocal();
    btVector3 local = r.transpose() * v;
    // A zero inverse marks an axis that cannot be turned; it yields no torque instead of a
    // division by zero.
    local.setValue(inv.x() != 0.0f ? local.x() / inv.x() : 0.0f, inv.y() != 0.0f ? local.y() / inv.y() : 0.0f,
                   inv.z() != 0.0f ? local.z() / inv.z() : 0.0f);
    return r * local;
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_ && rec_) world_->Remove(*this);
}

void Rigidbody::OnEnable() {
    world_ = &entity().world().Service<PhysicsWorld>();
    world_->Add(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

// Passes on only which settings changed, not their values, so callers must store the new value
// first. Without a record the stored member is all that changes.
void Rigidbody::Changed(uint32_t what) const {
    if (world_ && rec_) world_->BodyChanged(const_cast<Rigidbody&>(*this), what);
}

// ---- pose

Vector3 Rigidbody::position() const {
    btRigidBody* b = Live(world_, rec_);
    if (!b || rec_->kinematic) return transform().position();
    const btTransform& t = b->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
    // entity's position. With a local offset of (0, 1, 0) turned 90 degrees about z to (-1, 0, 0),
    // an origin of (4, 0, 0) gives (5, 0, 0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * rec_->com;
}

Quaternion Rigidbody::rotation() const {
    btRigidBody* b = Live(world_, rec_);
    if (!b || rec_->kinematic) return transform().rotation();
    return Quaternion::Normalize(FromBt(b->getWorldTransform().getRotation()));
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!CheckFinite(p, *this, "position")) return;
    if (Live(world_, rec_)) {
        // Teleport takes a whole pose, so the part not being set comes from the transform.
        detail::Teleport(*rec_, p, transform().rotation());
    } else {
        transform().SetPosition(p);
    }
}

void Rigidbody::SetRotation(const Quaternion& q) {
    const Quaternion r = Quaternion::Normalize(q);
    if (Live(world_, rec_)) {
        detail::Teleport(*rec_, transform().position(), r);
    } else {
        transform().SetRotation(r);
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!CheckFinite(p, *this, "position")) return;
    if (!rec_) {
        transform().SetPosition(p);
        return;
    }
    // Only notes the target; nothing moves in this call, and a later call replaces the earlier
    // target. Position and rotation have separate flags, so one can be requested without the
    // other.
    rec_->moveP = true;
    rec_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!rec_) {
        transform().SetRotation(Quaternion::Normalize(q));
        return;
    }
    rec_->moveR = true;
    rec_->moveRotation = Quaternion::Normalize(q);
}

// ---- motion

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = Live(world_, rec_);
    return b ? FromBt(b->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckFinite(v, *this, "velocity")) return;
    btRigidBody* b = Live(world_, rec_);
    if (!b) {
        pendingVelocity_ = v;
        return;
    }
    if (rec_->kinematic) return;  // a kinematic body's velocity comes from its moves
    b->setLinearVelocity(ToBt(v));
    // A zero velocity does not wake a sleeping body.
    if (v.sqrMagnitude() > 0.0f) b->activate();
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = Live(world_, rec_);
    return b ? FromBt(b->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!CheckFinite(w, *this, "angular velocity")) return;
    btRigidBody* b = Live(world_, rec_);
    if (!b) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (rec_->kinematic) return;
    b->setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0.0f) b->activate();
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    btRigidBody* b = Live(world_, rec_);
    if (!b) return pendingVelocity_ + Vector3::Cross(pendingAngularVelocity_, worldPoint - worldCenterOfMass());
    // Despite its name, the Bullet call wants the offset from the centre of mass in world axes. It
    // adds the cross product of spin and offset: spin (0, 0, 2) at offset (3, 0, 0) contributes
    // (0, 6, 0).
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

// ---- mass

void Rigidbody::SetMass(float mass) {
    // The negated comparison also catches NaN, which fails every ordering test. A rejected value
    // leaves the old mass in force.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Debug::LogError("physics: Rigidbody on '" + entity().name() + "' was given mass " + std::to_string(mass) +
                        " (it must be positive); ignored");
        return;
    }
    mass_ = mass;
    Changed(kBodyMass);
}

Vector3 Rigidbody::centerOfMass() const {
    if (explicitCom_) return com_;
    // Called for its flush alone, so that pending changes are applied before the record's centre
    // is read.
    Live(world_, rec_);
    return rec_ && rec_->body ? rec_->com : Vector3::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
    if (!CheckFinite(localPoint, *this, "centre of mass")) return;
    com_ = localPoint;
    explicitCom_ = true;
    Changed(kBodyCenterOfMass);
}

void Rigidbody::ResetCenterOfMass() {
    explicitCom_ = false;
    com_ = Vector3::zero;
    Changed(kBodyCenterOfMass);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* b = Live(world_, rec_);
    if (b && !rec_->kinematic) return FromBt(b->getCenterOfMassPosition());
    // The offset is rotated but not scaled by the transform.
    return transform().position() + transform().rotation() * centerOfMass();
}

// ---- damping and flags

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Debug::LogError("physics: Rigidbody on '" + entity().name() + "' was given drag " + std::to_string(drag) +
                        "; ignored");
        return;
    }
    drag_ = drag;
    Changed(kBodyDamping);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Debug::LogError("physics: Rigidbody on '" + entity().name() + "' was given angular drag " +
                        std::to_string(drag) + "; ignored");
        return;
    }
    angularDrag_ = drag;
    Changed(kBodyDamping);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Changed(kBodyGravity);
}

// The pose must be pulled before the change is announced. Other methods here branch on the
// record's kinematic flag, while this member holds the requested setting.
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    if (Live(world_, rec_)) detail::PullPose(*rec_);  // switch where the game last put it
    isKinematic_ = kinematic;
    Changed(kBodyKinematic);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detect == detectCollisions_) return;
    detectCollisions_ = detect;
    Changed(kBodyDetect);
}

void Rigidbody::SetContinuousCollision(bool continuous) {
    if (continuous == continuous_) return;
    continuous_ = continuous;
    Changed(kBodyContinuous);
}

// ---- sleep

void Rigidbody::Sleep() {
    btRigidBody* b = Live(world_, rec_);
    if (!b) {
        pendingSleep_ = true;
        return;
    }
    if (rec_->kinematic) return;
    // Take a pose set on the transform now, or the next step would wake the body to apply it.
    detail::PullPose(*rec_);
    // Both velocities are cleared so that the body does not resume its old motion when woken.
    b->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    b->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    pendingSleep_ = false;
    // Forced, because a plain activate skips static and kinematic objects in Bullet.
    if (btRigidBody* b = Live(world_, rec_)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Live(world_, rec_);
    if (!b) return pendingSleep_;
    return !rec_->kinematic && !b->isActive();
}

// ---- forces

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckFinite(force, *this, "force")) return;
    btRigidBody* b = Live(world_, rec_);
    // Forces are not kept for later, unlike velocities set before the body exists.
    if (!b || rec_->kinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on mass 4
        // is applied as force 12.
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f); break;
    }
    b->activate();
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckFinite(torque, *this, "torque")) return;
    btRigidBody* b = Live(world_, rec_);
    if (!b || rec_->kinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        // Inertia plays the part that mass plays in AddForce, and differs by axis, hence the
        // helper.
        case ForceMode::Acceleration: b->applyTorque(InertiaTimes(*b, t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t); break;
    }
    b->activate();
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    if (!CheckFinite(force, *this, "force") || !CheckFinite(worldPosition, *this, "force position")) return;
    btRigidBody* b = Live(world_, rec_);
    if (!b || rec_->kinematic) return;
    const btVector3 f = ToBt(force);
    const btVector3 arm = ToBt(worldPosition) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, arm); break;
        // Scaling by mass makes the linear effect independent of mass; the turning effect still
        // depends on the inertia.
        case ForceMode::Acceleration: b->applyForce(f * mass_, arm); break;
        case ForceMode::Impulse: b->applyImpulse(f, arm); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * mass_, arm); break;
    }
    b->activate();
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
        !CheckFinite(explosionPosition, *this, "explosion position"))
        return;
    const Vector3 centre = worldCenterOfMass();
    const float distance = Vector3::Distance(centre, explosionPosition);
    // A radius of zero or less means unlimited reach and no falloff.
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    // Falls linearly to zero at the edge: at distance 4 of radius 10, 0.6 of the force remains.
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // Lowering the source tilts the push upwards without altering the falloff, which used the true
    // distance. For a centre 3 away along x at the same height and a modifier of 4, the offset (3,
    // 4, 0) gives direction (0.6, 0.8, 0).
    Vector3 dir = centre - (explosionPosition - Vector3::up * upwardsModifier);
    const float len = dir.magnitude();
    // When the centre lies on the shifted source there is no direction to normalise, so the push
    // goes straight up.
    dir = len > 1e-6f ? dir / len : Vector3::up;
    AddForce(dir * (explosionForce * falloff), mode);
}

}  // namespace engine
