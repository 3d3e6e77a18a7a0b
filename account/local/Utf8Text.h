#pragma once
// What the local server checks of a text a player chose (a name, a
// comment): that it is UTF-8 at all, and how many characters it holds.
#include <cstddef>
#include <optional>
#include <string_view>

namespace game {

// Code points of a UTF-8 text, or nothing when it is not UTF-8.
inline std::optional<size_t> Utf8CodePoints(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > text.size()) return std::nullopt;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return std::nullopt;
        i += len;
    }
    return n;
}

}  // namespace game
