#pragma once
// World-space geometry of collider shapes: boxes around them and triangles
// for navigation building. Internal to the physics folder.
#include <cstddef>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace engine::detail {

// Appends a triangle wound so that Cross(b - a, c - a) points to the outward side.
void AppendTriangle(std::vector<Vector3>& vertices, std::vector<int>& indices, const Vector3& a, const Vector3& b,
                    const Vector3& c, const Vector3& outward);
// The eight corners of a local box, through the transform (scale included).
void BoxCorners(const Transform& t, const Vector3& center, const Vector3& size, Vector3 (&out)[8]);
void AppendBox(const Vector3 (&corners)[8], std::vector<Vector3>& vertices, std::vector<int>& indices);
// A convex round shape: points on a sphere of `radius` around `center`, the
// upper half shifted by +halfLength along `axis` and the lower by -halfLength.
void AppendRound(const Vector3& center, const Vector3& axis, float radius, float halfLength,
                 std::vector<Vector3>& vertices, std::vector<int>& indices);
Bounds BoundsOf(const Vector3* points, size_t count);

}  // namespace engine::detail
