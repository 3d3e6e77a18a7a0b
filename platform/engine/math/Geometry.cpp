/*
 * Answers containment, overlap and ray questions for rectangles, boxes and planes. Rectangles are
 * half-open and may have negative sizes, which the allowInverse overloads handle; boxes include
 * their whole surface. The box ray test narrows one interval axis by axis, and the box distance is
 * measured from the closest point.
 */
#include "engine/math/Geometry.h"

#include <ostream>
#include <utility>

#include "engine/math/MathDetail.h"

namespace engine {

namespace {

// The same rectangle with non-negative width and height.
Rect Normalised(const Rect& r) {
    Rect n = r;
    // Moves the corner to the other end: x 10 with width -4 becomes x 6 with width 4.
    if (n.width < 0.0f) {
        n.x += n.width;
        n.width = -n.width;
    }
    if (n.height < 0.0f) {
        n.y += n.height;
        n.height = -n.height;
    }
    return n;
}

}  // namespace

bool Rect::Contains(const Vector3& point, bool allowInverse) const {
    if (!allowInverse) return Contains(point);
    // With a negative width xMin is the larger edge. It stays inclusive and xMax exclusive, so for
    // edges 10 and 6, 10 is inside and 6 is not.
    const bool inX = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
                     (width >= 0.0f && point.x >= xMin() && point.x < xMax());
    const bool inY = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
                     (height >= 0.0f && point.y >= yMin() && point.y < yMax());
    return inX && inY;
}

bool Rect::Overlaps(const Rect& other) const {
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return Normalised(*this).Overlaps(Normalised(other));
}

std::string Rect::ToString() const {
    return "(x:" + detail::Fixed(x, 2) + ", y:" + detail::Fixed(y, 2) + ", width:" + detail::Fixed(width, 2) +
           ", height:" + detail::Fixed(height, 2) + ")";
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
    // Boxes that merely touch do intersect, unlike rectangles.
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: the ray is inside the box between the largest entry and the smallest exit.
    const Vector3 lo = min(), hi = max();
    float tMin = Mathf::NegativeInfinity, tMax = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        // A ray parallel to this pair of faces either misses outright or is not limited by them.
        // Dividing by zero could give NaN when the origin lies on a face.
        if (d == 0.0f) {
            if (o < lo[axis] || o > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        // A negative direction meets the high face first, so the two are swapped to keep entry
        // before exit.
        if (t0 > t1) std::swap(t0, t1);
        tMin = Mathf::Max(tMin, t0);
        tMax = Mathf::Min(tMax, t1);
    }
    // The axes share no common stretch, or the whole box lies behind the origin.
    if (tMax < tMin || tMax < 0.0f) {
        distance = 0.0f;
        return false;
    }
    // For a box from -1 to 1 on each axis, a ray from (-5, 0, 0) along +x spans 4 to 6 and gives
    // 4. From the centre it spans -1 to 1 and gives 0.
    distance = Mathf::Max(tMin, 0.0f);
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    // A point inside comes back unchanged, which makes SqrDistance 0 there.
    return Vector3(Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z));
}

float Bounds::SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

std::string Bounds::ToString() const { return "Center: " + center.ToString() + ", Extents: " + extents.ToString(); }

std::string Ray::ToString() const { return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString(); }

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float vdot = Vector3::Dot(ray.direction, normal);
    // Solves Dot(origin + t * direction, normal) + distance = 0 for t. With normal (0, 1, 0),
    // distance -2, origin height 5 and direction straight down, ndot is -3 and vdot -1, so enter
    // is 3.
    const float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(vdot, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    // A plane behind the origin returns false but leaves the negative value in enter; a parallel
    // ray leaves 0.
    return enter > 0.0f;
}

std::string Plane::ToString() const {
    return "(normal:(" + detail::Fixed(normal.x, 1) + ", " + detail::Fixed(normal.y, 1) + ", " +
           detail::Fixed(normal.z, 1) + "), distance:" + detail::Fixed(distance, 1) + ")";
}

std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << r.ToString(); }
std::ostream& operator<<(std::ostream& os, const Bounds& b) { return os << b.ToString(); }
std::ostream& operator<<(std::ostream& os, const Ray& r) { return os << r.ToString(); }
std::ostream& operator<<(std::ostream& os, const Plane& p) { return os << p.ToString(); }

}  // namespace engine
