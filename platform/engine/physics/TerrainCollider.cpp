/*
 * Answers height queries, bounds and triangles for a grid of samples kept in local space.
 * SetHeights stores the grid as given and Problem decides whether it is usable; while it is not,
 * SampleHeight returns 0 and AppendTriangles adds nothing. Samples are multiplied by size.y when
 * read, and bounds and triangles then pass through the transform.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace engine {

void TerrainCollider::SetHeights(int resolution, const Vector3& size, std::vector<float> heights) {
    resolution_ = resolution;
    size_ = size;
    heights_ = std::move(heights);
    ShapeChanged();
}

// An empty result means usable. Resolution is tested first so that the casts below never see a
// negative number. The negated comparisons also reject NaN; size.y must be finite but may be zero
// or negative.
std::string TerrainCollider::Problem() const {
    if (resolution_ < 2) return "has resolution " + std::to_string(resolution_) + " (at least 2)";
    const size_t expected = static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_);
    if (heights_.size() != expected)
        return "has " + std::to_string(heights_.size()) + " heights for resolution " + std::to_string(resolution_) +
               " (" + std::to_string(expected) + " needed)";
    if (!(size_.x > 0.0f) || !(size_.z > 0.0f) || !std::isfinite(size_.x) || !std::isfinite(size_.y) ||
        !std::isfinite(size_.z))
        return "has a size that is not positive and finite";
    for (float h : heights_)
        if (!std::isfinite(h)) return "has a height that is not finite";
    return {};
}

// Includes a pass over the samples, which SampleHeight repeats on each call.
bool TerrainCollider::valid() const { return Problem().empty(); }

void TerrainCollider::HeightRange(float& minHeight, float& maxHeight) const {
    minHeight = maxHeight = 0.0f;
    if (heights_.empty()) return;
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    // A negative size.y makes the lowest sample the highest point, hence the second min and max.
    minHeight = std::min(*lo * size_.y, *hi * size_.y);
    maxHeight = std::max(*lo * size_.y, *hi * size_.y);
}

float TerrainCollider::SampleHeight(const Vector3& worldPosition) const {
    if (!valid()) return 0.0f;
    const Vector3 local = transform().InverseTransformPoint(worldPosition);
    const float step = 1.0f / static_cast<float>(resolution_ - 1);
    const float fx = local.x / (size_.x * step);
    const float fz = local.z / (size_.z * step);
    const float last = static_cast<float>(resolution_ - 1);
    // The negated tests send NaN coordinates to the outside result as well.
    if (!(fx >= 0.0f) || !(fz >= 0.0f) || fx > last || fz > last) return 0.0f;
    // The cap keeps x0 + 1 inside the grid on the far edge. With resolution 3 and size.x 10, local
    // x 7.5 gives fx 1.5, so x0 = 1 and tx = 0.5; local x 10 gives fx 2, so x0 = 1 and tx = 1.
    const int x0 = std::min(static_cast<int>(fx), resolution_ - 2);
    const int z0 = std::min(static_cast<int>(fz), resolution_ - 2);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int x, int z) { return heights_[static_cast<size_t>(z * resolution_ + x)]; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return (a + (b - a) * tz) * size_.y;
}

Bounds TerrainCollider::bounds() const {
    float lo = 0.0f, hi = 0.0f;
    HeightRange(lo, hi);
    Vector3 corners[8];
    const Vector3 size(size_.x, hi - lo, size_.z);
    // Samples from 0.2 to 0.8 with size.y 10 give a local box from 2 to 8: centre 5, height 6.
    // Empty heights give a flat box at 0.
    detail::BoxCorners(transform(), Vector3(size_.x * 0.5f, (lo + hi) * 0.5f, size_.z * 0.5f), size, corners);
    return detail::BoundsOf(corners, 8);
}

void TerrainCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    if (!valid()) return;
    const int res = resolution_;
    const float step = 1.0f / static_cast<float>(res - 1);
    // Cells share vertices here, so the indices are offset by what the buffer already held.
    const int base = static_cast<int>(vertices.size());
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            vertices.push_back(transform().TransformPoint(Vector3(static_cast<float>(x) * step * size_.x,
                                                                  heights_[static_cast<size_t>(z * res + x)] * size_.y,
                                                                  static_cast<float>(z) * step * size_.z)));
    // (x, z), (x, z + 1), (x + 1, z) faces up; a mirroring scale turns every triangle over
    const Vector3 up = transform().TransformDirection(Vector3::up);
    const bool flip =
        Vector3::Dot(Vector3::Cross(vertices[static_cast<size_t>(base + res)] - vertices[static_cast<size_t>(base)],
                                    vertices[static_cast<size_t>(base + 1)] - vertices[static_cast<size_t>(base)]),
                     up) < 0.0f;
    auto tri = [&](int a, int b, int c) { indices.insert(indices.end(), {a, flip ? c : b, flip ? b : c}); };
    for (int z = 0; z + 1 < res; ++z) {
        for (int x = 0; x + 1 < res; ++x) {
            const int i00 = base + z * res + x, i10 = i00 + 1, i01 = i00 + res, i11 = i01 + 1;
            // Each cell is split along the diagonal from i10 to i01, so inside a cell the mesh can
            // differ from the bilinear SampleHeight.
            tri(i00, i01, i10);
            tri(i10, i01, i11);
        }
    }
}

}  // namespace engine
