/*
 * Provides two- and three-component integer vectors, with arithmetic done component by component
 * in int, and hashes that let them key unordered containers. Conversion to the float vectors is
 * implicit, while the way back has to name its rounding. Length is summed in int and turned into
 * float only for the square root, so large components overflow before the conversion. The hashes
 * and the exact operator== belong together: equal vectors must hash alike, so a new field would
 * have to enter both.
 */
#pragma once
// Integer vectors: grid cells, tile coordinates, pixel sizes. Exact equality.
// They widen implicitly to Vector2 / Vector3; going back takes an explicit
// FloorToInt, CeilToInt or RoundToInt (half to even).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Two ints with exact comparison, so unlike Vector2 it can serve as a hash key.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    // A float holds every integer only up to 16777216 in size; 16777217 rounds to 16777216.
    constexpr operator Vector2() const { return Vector2(static_cast<float>(x), static_cast<float>(y)); }  // NOLINT

    // Declared only; the values come after the struct, when the type is complete.
    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    // components; index 0..1, anything else throws std::out_of_range
    int& operator[](int index);
    // Returns a copy, so assignment through an index needs a non-const vector.
    int operator[](int index) const;
    void Set(int newX, int newY) {
        x = newX;
        y = newY;
    }

    // The sum is already an int when it is cast, so the limits of sqrMagnitude() apply here as
    // well.
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    // The sum must fit in an int, as signed overflow is undefined. With 32-bit int, components up
    // to 32767 in size fit: twice 32767 squared is 2147352578.
    int sqrMagnitude() const { return x * x + y * y; }
    static float Distance(const Vector2Int& a, const Vector2Int& b) {
        // The difference is taken in int first, so it is the gap between the points, not their
        // position, that must stay within the limits of sqrMagnitude().
        return Vector2Int(a.x - b.x, a.y - b.y).magnitude();
    }
    static Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        // Each axis is picked separately: (1, 5) and (3, 2) give (1, 2), the lower corner of the
        // box around both.
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
    // Changes the vector in place, each axis against its own bounds: (12, -3) within (0, 0) and
    // (9, 9) becomes (9, 0).
    void Clamp(const Vector2Int& min, const Vector2Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }
    // Flooring goes down for negatives too, so -0.5 falls in cell -1; a plain cast would give 0
    // and make the cell at the origin twice as wide.
    static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

    // "(x, y)"
    std::string ToString() const;

    Vector2Int& operator+=(const Vector2Int& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2Int& operator-=(const Vector2Int& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // d is a copy, so v *= v.x uses the old x for both components.
    Vector2Int& operator*=(int d) {
        x *= d;
        y *= d;
        return *this;
    }
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

inline Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2Int operator-(const Vector2Int& a) { return {-a.x, -a.y}; }
// Component by component, the same result as Scale, not a dot product.
inline Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2Int operator*(const Vector2Int& a, int d) { return {a.x * d, a.y * d}; }
inline Vector2Int operator*(int d, const Vector2Int& a) { return {a.x * d, a.y * d}; }
// Integer division, truncating towards zero.
inline Vector2Int operator/(const Vector2Int& a, int d) { return {a.x / d, a.y / d}; }
// Having exact operators for this type keeps comparisons from converting to Vector2 and using its
// tolerance.
inline bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2Int& a, const Vector2Int& b) { return !(a == b); }

// The three-component counterpart, with the same rules. Vector2Int does not convert to it
// implicitly, so z has to come from the constructor.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    // z may be left out and is then 0, so {4, 7} makes (4, 7, 0).
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    // Has the same 16777216 limit for exact values as the two-component conversion.
    constexpr operator Vector3() const {  // NOLINT(google-explicit-constructor)
        return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }

    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    // Unit steps along z, matching the signs of Vector3's forward and back.
    static const Vector3Int forward;
    static const Vector3Int back;

    // components; index 0..2, anything else throws std::out_of_range
    int& operator[](int index);
    int operator[](int index) const;
    void Set(int newX, int newY, int newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    // Three squares share the int range, so the limit is lower than in two dimensions: with 32-bit
    // int, components up to 26754 in size fit.
    int sqrMagnitude() const { return x * x + y * y + z * z; }
    static float Distance(const Vector3Int& a, const Vector3Int& b) {
        // Subtracts before measuring, so nearby points far from the origin still give small
        // squares.
        return Vector3Int(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
    }
    static Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Works in place and returns nothing; copy the vector first if the unclamped value is still
    // needed.
    void Clamp(const Vector3Int& min, const Vector3Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }
    // Use this to find the cell holding a point: (-0.5, 1.9, 2) gives (-1, 1, 2).
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    // Picks the nearest integer per axis, which can differ from the cell that holds the point: 1.9
    // gives 2, while flooring gives 1.
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }

    // "(x, y, z)"
    std::string ToString() const;

    Vector3Int& operator+=(const Vector3Int& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3Int& operator-=(const Vector3Int& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // d is a copy, so scaling by one of the vector's own components is consistent over all three
    // axes.
    Vector3Int& operator*=(int d) {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

inline Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3Int operator-(const Vector3Int& a) { return {-a.x, -a.y, -a.z}; }
// Component by component, unlike Vector3, where the same expression is deleted.
inline Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vector3Int operator*(const Vector3Int& a, int d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3Int operator*(int d, const Vector3Int& a) { return {a.x * d, a.y * d, a.z * d}; }
// Integer division, truncating towards zero.
inline Vector3Int operator/(const Vector3Int& a, int d) { return {a.x / d, a.y / d, a.z / d}; }
// Exact on all three axes, as the hash below requires of equal keys.
inline bool operator==(const Vector3Int& a, const Vector3Int& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3Int& a, const Vector3Int& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector2Int& v);
std::ostream& operator<<(std::ostream& os, const Vector3Int& v);
// These conversions stay in this namespace so that the JSON library's argument-dependent lookup
// finds them.
void to_json(nlohmann::json& j, const Vector2Int& v);
void from_json(const nlohmann::json& j, Vector2Int& v);
void to_json(nlohmann::json& j, const Vector3Int& v);
void from_json(const nlohmann::json& j, Vector3Int& v);

}  // namespace engine

// Integer vectors key hash maps (grid cells).
template <>
struct std::hash<engine::Vector2Int> {
    size_t operator()(const engine::Vector2Int& v) const noexcept {
        // Packs x into the high half and y into the low half, so different vectors give different
        // 64-bit keys. The casts through uint32_t matter: a negative y widened directly would fill
        // the high half with ones and wipe out x. (1, -1) packs to 0x1FFFFFFFF.
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32) |
                                     static_cast<uint32_t>(v.y));
    }
};
// Three 32-bit values do not fit in 64 bits, so different vectors can share a hash; operator==
// then tells them apart.
template <>
struct std::hash<engine::Vector3Int> {
    size_t operator()(const engine::Vector3Int& v) const noexcept {
        uint64_t h = static_cast<uint32_t>(v.x);
        // Multiplying before each addition makes the order count, so (1, 2, 3) and (3, 2, 1) are
        // weighted differently. Unsigned arithmetic wraps on overflow by definition, which signed
        // ints would not.
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(v.y);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(v.z);
        return std::hash<uint64_t>()(h);
    }
};
