/*
 * Implements channel access, HSV conversion, byte interpolation and text output for the two colour
 * types. The HSV pair splits the hue circle into six sectors, and each direction picks its formula
 * by sector or by the largest channel.
 */
#include "engine/math/Color.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/MathDetail.h"

namespace engine {

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Color index " + std::to_string(index));
    }
}

float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return Color(v, v, v, 1.0f);
    // Hue wraps, so 1.25 acts as 0.25. That gives h6 = 1.5, sector 1 and f = 0.5; with s = v = 1
    // the result is (0.5, 1, 0).
    const float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Should h6 reach 6, sector 5 with f = 1 still yields the same colour as hue 0.
    const int sector = Mathf::Min(static_cast<int>(std::floor(h6)), 5);
    const float f = h6 - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return Color(v, t, p, 1.0f);
        case 1: return Color(q, v, p, 1.0f);
        case 2: return Color(p, v, t, 1.0f);
        case 3: return Color(p, q, v, 1.0f);
        case 4: return Color(t, p, v, 1.0f);
        default: return Color(v, p, q, 1.0f);
    }
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = Mathf::Max({rgb.r, rgb.g, rgb.b});
    const float min = Mathf::Min({rgb.r, rgb.g, rgb.b});
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; returning 0 also avoids dividing by a zero delta.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (max == rgb.r) hue = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g) hue = 2.0f + (rgb.b - rgb.r) / delta;
    else hue = 4.0f + (rgb.r - rgb.g) / delta;
    // Hue is negative when red leads and blue exceeds green: (1, 0, 0.5) gives -0.5, which wraps
    // to about 0.917.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
    if (h >= 1.0f) h = 0.0f;
}

std::string Color::ToString() const {
    return "RGBA(" + detail::Fixed(r, 3) + ", " + detail::Fixed(g, 3) + ", " + detail::Fixed(b, 3) + ", " +
           detail::Fixed(a, 3) + ")";
}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
    auto channel = [t](uint8_t from, uint8_t to) {
        const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
        // Goes through int because converting an out-of-range float straight to a byte is
        // undefined. A value of 300 becomes 44, and -10 becomes 246.
        return static_cast<uint8_t>(static_cast<int>(v) & 0xFF);
    };
    return Color32(channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a));
}

std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.ToString(); }
std::ostream& operator<<(std::ostream& os, const Color32& c) { return os << c.ToString(); }

}  // namespace engine
