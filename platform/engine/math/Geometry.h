#pragma once
// Small geometric shapes used by picking, physics queries and UI layout:
// Rect (2D, x/y is the minimum corner), Bounds (an axis-aligned box by centre
// and half-extents), Ray (origin and unit direction), Plane (unit normal and
// signed distance: Dot(normal, p) + distance == 0 on the plane).
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    static const Rect zero;

    // edges (with a negative width xMin is the larger x, as x + width)
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return Vector2(xMin(), yMin()); }
    Vector2 max() const { return Vector2(xMax(), yMax()); }
    Vector2 position() const { return Vector2(x, y); }
    Vector2 size() const { return Vector2(width, height); }
    Vector2 center() const { return Vector2(x + width / 2.0f, y + height / 2.0f); }
    // Setting one edge keeps the opposite edge in place.
    void SetXMin(float v) {
        const float old = xMax();
        x = v;
        width = old - x;
    }
    void SetYMin(float v) {
        const float old = yMax();
        y = v;
        height = old - y;
    }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }
    void SetCenter(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    void SetSize(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    void SetPosition(const Vector2& p) {
        x = p.x;
        y = p.y;
    }

    // Minimum edges inclusive, maximum edges exclusive. With allowInverse a
    // rectangle of negative width or height is taken as its normalised form.
    bool Contains(const Vector2& point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }
    bool Contains(const Vector3& point, bool allowInverse) const;
    // Strict overlap (touching edges do not overlap).
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    // "(x:0.00, y:0.00, width:0.00, height:0.00)"
    std::string ToString() const;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

struct Ray;

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    constexpr Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows to include point or other.
    void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    // Grows the size by amount on every axis (extents by half of it).
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    // Faces inclusive.
    bool Contains(const Vector3& point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    // The distance along ray to the box (0 when the origin is inside); false when it misses.
    bool IntersectRay(const Ray& ray) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;

    // "Center: (x.xx, y.yy, z.zz), Extents: (x.xx, y.yy, z.zz)"
    std::string ToString() const;
};

inline bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
inline bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;  // always unit length (or zero)

    constexpr Ray() = default;
    // direction is normalised.
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.normalized()) {}

    void SetDirection(const Vector3& d) { direction = d.normalized(); }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    // "Origin: (x.xx, y.yy, z.zz), Dir: (x.xx, y.yy, z.zz)"
    std::string ToString() const;
};

struct Plane {
    Vector3 normal;         // unit length
    float distance = 0.0f;  // Dot(normal, p) + distance == 0 on the plane

    constexpr Plane() = default;
    // The plane through inPoint with normal inNormal (normalised).
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // The plane through three points, normal by Cross(b - a, c - a) (clockwise seen from the front).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) { *this = Plane(inNormal, inPoint); }
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) { *this = Plane(a, b, c); }
    Plane flipped() const {
        Plane p;
        p.normal = -normal;
        p.distance = -distance;
        return p;
    }
    void Flip() { *this = flipped(); }
    void Translate(const Vector3& translation) { distance += Vector3::Dot(normal, translation); }

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const {
        const float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }
    // enter is the distance along the ray to the plane; true only when it is
    // ahead (> 0). A ray parallel to the plane gives false with enter 0; one
    // pointing away gives false with a negative enter.
    bool Raycast(const Ray& ray, float& enter) const;

    // "(normal:(x.x, y.y, z.z), distance:d.d)"
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const Bounds& b);
std::ostream& operator<<(std::ostream& os, const Ray& r);
std::ostream& operator<<(std::ostream& os, const Plane& p);
// Rect: written [x, y, width, height]; read from that or {"x","y","width","height"}.
void to_json(nlohmann::json& j, const Rect& r);
void from_json(const nlohmann::json& j, Rect& r);
// Bounds: written {"center":[x,y,z],"extents":[x,y,z]}; read from that or with "size" instead of "extents".
void to_json(nlohmann::json& j, const Bounds& b);
void from_json(const nlohmann::json& j, Bounds& b);

}  // namespace engine
