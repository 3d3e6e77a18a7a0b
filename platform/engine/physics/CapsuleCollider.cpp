/*
 * Describes a capsule by centre, radius, height and axis, and turns it into world-space bounds and
 * triangles. Both go through ScaledDimensions first, because a round shape cannot take a
 * non-uniform scale corner by corner as a box can.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {
namespace {
Vector3 Axis(int direction) {
    return direction == 0 ? Vector3::right : direction == 2 ? Vector3::forward : Vector3::up;
}
}  // namespace

void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

std::string CapsuleCollider::Problem() const {
    if (direction_ < 0 || direction_ > 2) return "has direction " + std::to_string(direction_) + " (0, 1 or 2)";
    const bool finite = std::isfinite(center_.x) && std::isfinite(center_.y) && std::isfinite(center_.z) &&
                        std::isfinite(radius_) && std::isfinite(height_);
    return finite ? std::string() : "has a centre, radius or height that is not finite";
}

void CapsuleCollider::ScaledDimensions(const Vector3& scale, float& radius, float& height) const {
    const Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    const int d = std::clamp(direction_, 0, 2);
    const float along = d == 0 ? s.x : d == 2 ? s.z : s.y;
    // The cross-section stays a circle, so the larger of the two sideways scales sets its radius.
    const float across = d == 0 ? std::max(s.y, s.z) : d == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
    radius = std::fabs(radius_) * across;
    // Radius 0.5 and height 2 along y under scale (3, 1, 1) give radius 1.5 and height max(2, 3) =
    // 3, which is a sphere.
    height = std::max(std::fabs(height_) * along, 2.0f * radius);
}

Bounds CapsuleCollider::bounds() const {
    float r = 0.0f, h = 0.0f;
    ScaledDimensions(transform().lossyScale(), r, h);
    const Vector3 c = transform().TransformPoint(center_);
    // From the capsule's centre to a cap's centre; zero when the height is just two radii.
    const Vector3 axis = transform().TransformDirection(Axis(direction_)) * (h * 0.5f - r);
    Bounds b;
    b.SetMinMax(Vector3::Min(c - axis, c + axis), Vector3::Max(c - axis, c + axis));
    // The box so far spans the two cap centres, so the thickness of the caps is added here.
    b.Expand(2.0f * r);
    return b;
}

void CapsuleCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    float r = 0.0f, h = 0.0f;
    ScaledDimensions(transform().lossyScale(), r, h);
    detail::AppendRound(transform().TransformPoint(center_), transform().TransformDirection(Axis(direction_)), r,
                        h * 0.5f - r, vertices, indices);
}

}  // namespace engine
