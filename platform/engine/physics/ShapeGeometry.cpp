/*
 * Turns boxes, spheres and capsule-like shapes into world-space triangles and encloses point sets
 * in axis-aligned bounds. Boxes take two steps: BoxCorners puts the corners through a transform,
 * then AppendBox or BoundsOf consumes them. Both mesh builders hand their faces to AppendTriangle,
 * which settles the winding, and append to the caller's buffers, so several shapes can share one
 * mesh.
 */
#include "engine/physics/ShapeGeometry.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine::detail {

// Adds three fresh vertices and shares none with neighbours. When the normal points against
// outward, b and c swap places; a dot of exactly 0 (no area, or a zero outward) keeps the given
// order.
void AppendTriangle(std::vector<Vector3>& vertices, std::vector<int>& indices, const Vector3& a, const Vector3& b,
                    const Vector3& c, const Vector3& outward) {
    const int base = static_cast<int>(vertices.size());
    const bool flip = Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f;
    vertices.push_back(a);
    vertices.push_back(flip ? c : b);
    vertices.push_back(flip ? b : c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void BoxCorners(const Transform& t, const Vector3& center, const Vector3& size, Vector3 (&out)[8]) {
    const Vector3 h = size * 0.5f;
    // The bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z. The face table in
    // AppendBox depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local(center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                            center.z + ((i & 4) ? h.z : -h.z));
        out[i] = t.TransformPoint(local);
    }
}

void AppendBox(const Vector3 (&c)[8], std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Taken from the corners themselves, so the outward directions hold even when the transform
    // mirrors the box and reverses the table's winding.
    Vector3 centre;
    for (const Vector3& p : c) centre += p;
    centre = centre / 8.0f;
    for (const auto& f : kFaces) {
        const Vector3 faceCentre = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) / 4.0f;
        const Vector3 out = faceCentre - centre;
        AppendTriangle(vertices, indices, c[f[0]], c[f[1]], c[f[2]], out);
        AppendTriangle(vertices, indices, c[f[0]], c[f[2]], c[f[3]], out);
    }
}

void AppendRound(const Vector3& center, const Vector3& axis, float radius, float halfLength,
                 std::vector<Vector3>& vertices, std::vector<int>& indices) {
    constexpr int kRings = 6;  // latitude bands, even so the equator splits the halves
    constexpr int kSegments = 8;
    Vector3 a = axis.normalized();
    // A unit axis has squared length 1, so a value below 0.5 means the axis could not be
    // normalised, and up stands in.
    if (a.sqrMagnitude() < 0.5f) a = Vector3::up;
    // For an axis close to x, the cross product with right would almost vanish, so forward is used
    // there.
    Vector3 u = Vector3::Cross(a, std::fabs(a.x) < 0.9f ? Vector3::right : Vector3::forward).normalized();
    const Vector3 w = Vector3::Cross(a, u);
    auto point = [&](int ring, int seg, bool upper) {
        // Ring 0 is latitude -90°, ring 3 the equator and ring 6 +90°. At the poles a ring shrinks
        // to a point, so one triangle of each quad there has practically no area.
        const float lat = (static_cast<float>(ring) / kRings - 0.5f) * Mathf::PI;
        const float lon = static_cast<float>(seg) / kSegments * 2.0f * Mathf::PI;
        const Vector3 dir = a * std::sin(lat) + (u * std::cos(lon) + w * std::sin(lon)) * std::cos(lat);
        return center + dir * radius + a * (upper ? halfLength : -halfLength);
    };
    for (int ring = 0; ring < kRings; ++ring) {
        for (int seg = 0; seg < kSegments; ++seg) {
            // the band just below the equator belongs to the lower half, the
            // one above to the upper; a cylinder joins them at the equator
            const bool upper = ring >= kRings / 2;
            const Vector3 p00 = point(ring, seg, upper), p01 = point(ring, seg + 1, upper);
            const Vector3 p10 = point(ring + 1, seg, upper), p11 = point(ring + 1, seg + 1, upper);
            const Vector3 out = (p00 + p11) * 0.5f - center;
            AppendTriangle(vertices, indices, p00, p10, p11, out);
            AppendTriangle(vertices, indices, p00, p11, p01, out);
        }
    }
    if (halfLength > 0.0f) {
        for (int seg = 0; seg < kSegments; ++seg) {
            const Vector3 lo0 = point(kRings / 2, seg, false), lo1 = point(kRings / 2, seg + 1, false);
            const Vector3 hi0 = point(kRings / 2, seg, true), hi1 = point(kRings / 2, seg + 1, true);
            const Vector3 out = (lo0 + hi1) * 0.5f - center;
            AppendTriangle(vertices, indices, lo0, hi0, hi1, out);
            AppendTriangle(vertices, indices, lo0, hi1, lo1, out);
        }
    }
}

Bounds BoundsOf(const Vector3* points, size_t count) {
    if (count == 0) return Bounds();
    // Starting from the first point instead of zero keeps the origin from stretching the box.
    Vector3 mn = points[0], mx = points[0];
    for (size_t i = 1; i < count; ++i) {
        mn = Vector3::Min(mn, points[i]);
        mx = Vector3::Max(mx, points[i]);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

}  // namespace engine::detail
