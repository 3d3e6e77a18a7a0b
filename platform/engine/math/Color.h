#pragma once
// Colours: Color holds linear floats r, g, b, a (nominally 0..1, not clamped);
// Color32 holds bytes. Converting Color to Color32 clamps to [0, 1] and rounds
// (half to even) to the nearest of 0..255; back is byte / 255. The named
// colours are the engine's palette the game's data and UI were tuned for
// (yellow is (1, 0.92, 0.016), not pure yellow).
#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // components; index 0..3 (r, g, b, a), anything else throws std::out_of_range
    float& operator[](int index);
    float operator[](int index) const;

    // The perceived brightness (0.299 r + 0.587 g + 0.114 b).
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return Mathf::Max({r, g, b}); }

    static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
    }
    // h, s, v in [0, 1]; the result's alpha is 1.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

    // "RGBA(r.rrr, g.ggg, b.bbb, a.aaa)"
    std::string ToString() const;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

inline Color operator+(const Color& x, const Color& y) { return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline Color operator-(const Color& x, const Color& y) { return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
// Component-wise (tinting).
inline Color operator*(const Color& x, const Color& y) { return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
inline Color operator*(const Color& c, float d) { return Color(c.r * d, c.g * d, c.b * d, c.a * d); }
inline Color operator*(float d, const Color& c) { return Color(c.r * d, c.g * d, c.b * d, c.a * d); }
inline Color operator/(const Color& c, float d) { return Color(c.r / d, c.g / d, c.b / d, c.a / d); }
// Approximate: squared distance below 1e-10 over the four channels.
inline bool operator==(const Color& x, const Color& y) { return static_cast<Vector4>(x) == static_cast<Vector4>(y); }
inline bool operator!=(const Color& x, const Color& y) { return !(x == y); }

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // implicit both ways
    Color32(const Color& c)  // NOLINT(google-explicit-constructor)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    constexpr operator Color() const {  // NOLINT(google-explicit-constructor)
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }

    static Color32 Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // Channels are truncated towards zero after interpolating, and wrap outside 0..255.
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t);

    // "RGBA(r, g, b, a)"
    std::string ToString() const;

    static uint8_t ToByte(float channel) {
        return static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
    }
};

inline bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);
// Written as [r, g, b, a]; read from that, from [r, g, b] (a = 1), or from
// {"r","g","b"} with an optional "a" (default 1).
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace engine
