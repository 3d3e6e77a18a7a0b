/*
 * Holds a local-space triangle mesh and places it in the world on request. SetMesh takes any data;
 * Problem is the one check, and valid and AppendTriangles rely on it before an index is followed.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

std::string MeshCollider::Problem() const {
    if (triangles_.empty() || triangles_.size() % 3 != 0)
        return "has " + std::to_string(triangles_.size()) + " triangle indices (a positive multiple of 3 is needed)";
    // The sign is tested first, since a negative int cast to size_t would become a huge number.
    for (int i : triangles_)
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size())
            return "has triangle index " + std::to_string(i) + " outside its " + std::to_string(vertices_.size()) +
                   " vertices";
    for (const Vector3& v : vertices_)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "has a vertex that is not finite";
    return {};
}

bool MeshCollider::valid() const { return Problem().empty(); }

Bounds MeshCollider::meshBounds() const { return detail::BoundsOf(vertices_.data(), vertices_.size()); }

Bounds MeshCollider::bounds() const {
    // Without vertices there is no box to transform, so a point at the entity's position stands
    // for the shape.
    if (vertices_.empty()) return Bounds(transform().position(), Vector3::zero);
    const Bounds local = meshBounds();
    Vector3 corners[8];
    // Eight corners of the local box are transformed instead of each vertex; under rotation the
    // result can be larger than the tightest box.
    detail::BoxCorners(transform(), local.center, local.size(), corners);
    return detail::BoundsOf(corners, 8);
}

void MeshCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    if (!valid()) return;
    // Indices are shifted past the vertices already there: with 10 present, local index 2 becomes
    // 12.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& v : vertices_) vertices.push_back(transform().TransformPoint(v));
    for (int i : triangles_) indices.push_back(base + i);
}

}  // namespace engine
