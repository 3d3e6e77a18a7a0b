/*
 * Keeps position, rotation and scale relative to the parent and works out world values on demand
 * by recursing up the entity hierarchy, so a read costs more the deeper the entity sits. World
 * setters convert their argument into the parent's space and store it through the local setters.
 * Parent and child links belong to Entity; here they are only looked up or changed through it.
 */
#include "engine/core/Transform.h"

#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// A zero scale has no inverse; 0 is used so that the axis collapses instead of becoming infinite:
// scale (2, 0, 4) gives (0.5, 0, 0.25).
float SafeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
Vector3 InverseScale(const Vector3& s) { return {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)}; }
}  // namespace

Transform* Transform::parent() const {
    Entity* p = entity().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q;
    Touch();
}

void Transform::Touch() {
    hasChanged = true;
    // Without an owning entity there is no world to take a stamp from, so just the flag is set.
    if (Entity* e = owner()) poseStamp_ = e->world().NextPoseStamp();
}

// The local position is a point in the parent's space: under an unrotated root parent at x 10 with
// scale 2, local x 1 gives world x 12.
Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& pos) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& q) {
    SetPosition(pos);
    SetRotation(q);
}

// Multiplies scales per axis and ignores rotation, so it is inexact when a rotated child sits
// under a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& pt) const {
    const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, pt);
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse: outermost ancestor first, then translation, rotation and scale
// at each level.
Vector3 Transform::InverseTransformPoint(const Vector3& pt) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(pt) : pt;
    return Vector3::Scale(InverseScale(localScale_), Quaternion::Inverse(localRotation_) * (inParent - localPosition_));
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, v);
    const Transform* p = parent();
    return p ? p->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformVector(v) : v;
    return Vector3::Scale(InverseScale(localScale_), Quaternion::Inverse(localRotation_) * inParent);
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDeg, Space space) {
    const Quaternion q = Quaternion::Euler(eulerDeg);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        const Quaternion world = rotation();
        // The product reduces to q * world, so the turn is about the world axes; the Self case
        // multiplies on the right and turns about its own.
        SetRotation(world * (Quaternion::Inverse(world) * q * world));
    }
}

void Transform::Rotate(const Vector3& axis, float angleDeg, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angleDeg, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(angleDeg, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDeg) {
    const Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Entity* target = newParent ? &newParent->entity() : nullptr;
    if (target == entity().parent()) return;
    // Read before the entity moves, since these depend on the current parent.
    const Vector3 pos = position();
    const Quaternion rot = rotation();
    const Vector3 scale = lossyScale();
    entity().SetParent(target);
    if (entity().parent() != target) return;  // refused (a cycle)
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        const Transform* p = parent();
        // Divides out the new parent's scale: world 6 under parent scale 2 becomes local 3, and an
        // axis where the parent is 0 becomes 0.
        SetLocalScale(p ? Vector3::Scale(scale, InverseScale(p->lossyScale())) : scale);
    }
}

Transform& Transform::root() const {
    Entity* e = &entity();
    while (e->parent()) e = e->parent();
    return e->transform();
}

int Transform::childCount() const { return static_cast<int>(entity().children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& c = entity().children();
    if (index < 0 || static_cast<size_t>(index) >= c.size()) return nullptr;
    return &c[static_cast<size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    Entity* e = entity().FindChild(nameOrPath);
    return e ? &e->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return entity().siblingIndex(); }
void Transform::SetSiblingIndex(int index) { entity().SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { entity().SetSiblingIndex(std::numeric_limits<int>::max()); }

void Transform::DetachChildren() {
    // A copy, because each SetParent call can change the entity's own list during the loop.
    const auto children = entity().children();
    for (Entity* c : children) c->transform().SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform& ancestor) const { return entity().IsChildOf(ancestor.entity()); }

}  // namespace engine
