/*
 * Converts the math types to and from nlohmann::json through to_json / from_json overloads that
 * the library finds by argument-dependent lookup. Float types are written through FloatArray and
 * Widen. Readers mostly go through ReadComponents, which takes an array by position or an object
 * by field name and lets ReadFloat or ReadInt check each element. A reader assigns its output only
 * after everything has been read, so a throw leaves the caller's object unchanged.
 */
#include "engine/math/MathJson.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>

namespace engine {

using nlohmann::json;

namespace {

// A float as the double with the float's shortest decimal form, so 0.1f is
// written as 0.1 rather than 0.10000000149011612 (and still reads back exactly).
double Widen(float f) {
    // Infinities and NaN have no JSON number form: nlohmann::json dumps them as null, which
    // ReadFloat then rejects on the way back.
    if (!std::isfinite(f)) return f;
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = f;
    std::from_chars(buf, end, d);
    return d;
}

[[noreturn]] void ThrowType(const json& j, const std::string& expected) {
    throw json::type_error::create(302, "type must be " + expected + ", but is " + std::string(j.type_name()), &j);
}

float ReadFloat(const json& j) {
    // get<float>() alone would also accept a boolean and turn true into 1.
    if (!j.is_number()) ThrowType(j, "number");
    return j.get<float>();
}

int ReadInt(const json& j) {
    if (j.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. Read as int64_t, a value above
        // INT64_MAX would wrap to a negative number before the range check.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT_MAX))
                throw json::out_of_range::create(406, "integer " + std::to_string(u) + " does not fit in int", &j);
            return static_cast<int>(u);
        }
        const auto i = j.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX)
            throw json::out_of_range::create(406, "integer " + std::to_string(i) + " does not fit in int", &j);
        return static_cast<int>(i);
    }
    // 3.0 is accepted as 3; 3.5 is not an integer.
    if (j.is_number_float()) {
        // NaN fails the floor test and infinity the range test, so both end in ThrowType. So does
        // 3e9, a float too large for int, while the integer 3000000000 raises out_of_range above.
        const double d = j.get<double>();
        if (d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
    }
    ThrowType(j, "integer number");
}

[[noreturn]] void ThrowCount(const json& j, const std::string& expected) {
    throw json::out_of_range::create(
        401, "expected an array of " + expected + " elements, got " + std::to_string(j.size()), &j);
}

// Reads N components into out from [c0, c1, ...] or {"name0": c0, ...}.
template <typename T, size_t N, typename Read>
void ReadComponents(const json& j, const char* const (&names)[N], T (&out)[N], Read read) {
    if (j.is_array()) {
        // Must come before the loop, since j[i] on a const json does no bounds check.
        if (j.size() != N) ThrowCount(j, std::to_string(N));
        for (size_t i = 0; i < N; ++i) out[i] = read(j[i]);
    } else if (j.is_object()) {
        // at() throws out_of_range for a missing name; extra names in the object are ignored.
        for (size_t i = 0; i < N; ++i) out[i] = read(j.at(names[i]));
    } else {
        ThrowType(j, "array or object");
    }
}

template <size_t N>
void ReadFloats(const json& j, const char* const (&names)[N], float (&out)[N]) {
    ReadComponents(j, names, out, ReadFloat);
}

template <size_t N>
void ReadInts(const json& j, const char* const (&names)[N], int (&out)[N]) {
    ReadComponents(j, names, out, ReadInt);
}

json FloatArray(std::initializer_list<float> values) {
    json j = json::array();
    for (float v : values) j.push_back(Widen(v));
    return j;
}

// names[i] fills out[i], so the order here must match the constructor arguments in the from_json
// functions.
constexpr const char* kXY[] = {"x", "y"};
constexpr const char* kXYZ[] = {"x", "y", "z"};
constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
constexpr const char* kRGB[] = {"r", "g", "b"};
constexpr const char* kRect[] = {"x", "y", "width", "height"};

}  // namespace

void to_json(json& j, const Vector2& v) { j = FloatArray({v.x, v.y}); }
void from_json(const json& j, Vector2& v) {
    float c[2];
    ReadFloats(j, kXY, c);
    v = Vector2(c[0], c[1]);
}

void to_json(json& j, const Vector3& v) { j = FloatArray({v.x, v.y, v.z}); }
void from_json(const json& j, Vector3& v) {
    float c[3];
    ReadFloats(j, kXYZ, c);
    v = Vector3(c[0], c[1], c[2]);
}

void to_json(json& j, const Vector4& v) { j = FloatArray({v.x, v.y, v.z, v.w}); }
void from_json(const json& j, Vector4& v) {
    float c[4];
    ReadFloats(j, kXYZW, c);
    v = Vector4(c[0], c[1], c[2], c[3]);
}

// Integers bypass Widen, so they are written without a fraction and ReadInt takes them back
// exactly.
void to_json(json& j, const Vector2Int& v) { j = json::array({v.x, v.y}); }
void from_json(const json& j, Vector2Int& v) {
    int c[2];
    ReadInts(j, kXY, c);
    v = Vector2Int(c[0], c[1]);
}

void to_json(json& j, const Vector3Int& v) { j = json::array({v.x, v.y, v.z}); }
void from_json(const json& j, Vector3Int& v) {
    int c[3];
    ReadInts(j, kXYZ, c);
    v = Vector3Int(c[0], c[1], c[2]);
}

void to_json(json& j, const Quaternion& q) { j = FloatArray({q.x, q.y, q.z, q.w}); }
void from_json(const json& j, Quaternion& q) {
    // Euler form, caught before ReadFloats would reject it for its length. It exists for arrays
    // only: an object with x, y and z but no w throws.
    if (j.is_array() && j.size() == 3) {
        Vector3 euler;
        from_json(j, euler);
        q = Quaternion::Euler(euler);
        return;
    }
    // ReadFloats would reject these lengths too, but its message would name 4 as the only choice.
    if (j.is_array() && j.size() != 4) ThrowCount(j, "3 (Euler degrees) or 4");
    float c[4];
    ReadFloats(j, kXYZW, c);
    // Components are passed on as read, with no normalisation at this step.
    q = Quaternion(c[0], c[1], c[2], c[3]);
}

void to_json(json& j, const Color& c) { j = FloatArray({c.r, c.g, c.b, c.a}); }
void from_json(const json& j, Color& c) {
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) ThrowCount(j, "3 or 4");
        c = Color(ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]), j.size() == 4 ? ReadFloat(j[3]) : 1.0f);
        return;
    }
    // Only r, g and b are required here. This call also throws for anything but an object, so the
    // lookup of "a" below can rely on having one.
    float rgb[3];
    ReadFloats(j, kRGB, rgb);
    const auto alpha = j.find("a");
    c = Color(rgb[0], rgb[1], rgb[2], alpha != j.end() ? ReadFloat(*alpha) : 1.0f);
}

void to_json(json& j, const Rect& r) { j = FloatArray({r.x, r.y, r.width, r.height}); }
void from_json(const json& j, Rect& r) {
    float c[4];
    ReadFloats(j, kRect, c);
    r = Rect(c[0], c[1], c[2], c[3]);
}

void to_json(json& j, const Bounds& b) { j = json{{"center", b.center}, {"extents", b.extents}}; }
void from_json(const json& j, Bounds& b) {
    if (!j.is_object()) ThrowType(j, "object");
    Bounds result;
    result.center = j.at("center").get<Vector3>();
    // "extents" wins when both are present, and is the name reported when both are absent. A
    // "size" of [2, 4, 6] is halved by SetSize to extents (1, 2, 3).
    if (const auto size = j.find("size"); size != j.end() && !j.contains("extents"))
        result.SetSize(size->get<Vector3>());
    else result.extents = j.at("extents").get<Vector3>();
    b = result;
}

}  // namespace engine
