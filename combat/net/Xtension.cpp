#include "combat/net/Xtension.h"

#include <cmath>
#include <limits>

namespace game {

engine::Vector3 Xtension::Left(const engine::Vector3& v) {
    return engine::Vector3::Cross(v, engine::Vector3::up).normalized();
}

engine::Vector3 Xtension::Right(const engine::Vector3& v) {
    return engine::Vector3::Cross(engine::Vector3::up, v).normalized();
}

std::string Xtension::ToTimeString(float f) {
    // Truncating a float outside the int range is undefined, and a clock
    // showing "0:0-5" helps nobody, so the input is clamped first.
    int32_t s = 0;
    if (f >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        s = std::numeric_limits<int32_t>::max();
    } else if (f > 0) {  // false for not-a-number too
        s = static_cast<int32_t>(f);
    }
    const int32_t seconds = s % 60;
    return std::to_string(s / 60) + (seconds > 9 ? ":" : ":0") + std::to_string(seconds);
}

void Xtension::LogRefused(std::string_view what, size_t size, const char* reason) {
    DLoger::LError("指令解包失败：" + std::string(what) + "（" + std::to_string(size) + " 字节）：" + reason);
}

}  // namespace game
