#pragma once
// Text that another peer sent (a nickname, a message): before it reaches a
// log line, a result row or a view it is made plain, so that it can neither
// move a terminal's cursor, forge a line of its own, nor run past the length
// its field allows.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Utf8.h"

namespace game::WireText {

// The text without control characters (C0, DEL, C1), cut after maxChars
// characters. Broken UTF-8 becomes U+FFFD, so what is left is always whole,
// canonically encoded characters.
inline std::string Plain(std::string_view text, size_t maxChars) {
    const std::string in(text);
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < in.size() && chars < maxChars;) {
        char32_t cp = engine::utf8::Next(in, i);
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) continue;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
        engine::utf8::Append(out, cp);
        ++chars;
    }
    return out;
}

}  // namespace game::WireText
