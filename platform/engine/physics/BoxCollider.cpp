/*
 * Derives eight world-space corners from the centre, size and current transform, and makes both
 * the bounding box and the triangles from them, so the two agree about the shape. The setters
 * store without checking and then announce the change; judging the values is left to Problem.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

std::string BoxCollider::Problem() const {
    const bool finite = std::isfinite(center_.x) && std::isfinite(center_.y) && std::isfinite(center_.z) &&
                        std::isfinite(size_.x) && std::isfinite(size_.y) && std::isfinite(size_.z);
    // Zero and negative sizes pass; NaN and infinity do not.
    return finite ? std::string() : "has a centre or size that is not finite";
}

Bounds BoxCollider::bounds() const {
    Vector3 corners[8];
    detail::BoxCorners(transform(), center_, size_, corners);
    return detail::BoundsOf(corners, 8);
}

void BoxCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    Vector3 corners[8];
    detail::BoxCorners(transform(), center_, size_, corners);
    detail::AppendBox(corners, vertices, indices);
}

}  // namespace engine
