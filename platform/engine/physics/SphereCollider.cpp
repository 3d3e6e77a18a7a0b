/*
 * Gives a sphere's world bounds and triangles from a local centre and radius, sizing both by the
 * largest absolute scale axis so that it stays round. The setters store first and then call
 * ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {
namespace {
float MaxAbsScale(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::string SphereCollider::Problem() const {
    const bool finite =
        std::isfinite(center_.x) && std::isfinite(center_.y) && std::isfinite(center_.z) && std::isfinite(radius_);
    return finite ? std::string() : "has a centre or radius that is not finite";
}

// A radius of -0.5 counts as 0.5; with scale (1, -3, 2) it becomes 1.5 and the box is 3 wide on
// each axis.
Bounds SphereCollider::bounds() const {
    const float r = std::fabs(radius_) * MaxAbsScale(transform().lossyScale());
    return Bounds(transform().TransformPoint(center_), Vector3(2 * r, 2 * r, 2 * r));
}

void SphereCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const float r = std::fabs(radius_) * MaxAbsScale(transform().lossyScale());
    // A halfLength of 0 leaves out the cylinder band, so up merely places the poles.
    detail::AppendRound(transform().TransformPoint(center_), Vector3::up, r, 0.0f, vertices, indices);
}

}  // namespace engine
