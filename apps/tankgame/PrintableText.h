#pragma once
// Outside text (a nickname, a server's message) made fit for a terminal line:
// control characters are dropped, so the text can neither break the line,
// start a forged one, nor send escape sequences to the terminal. C0 controls,
// DEL and the C1 controls (in their UTF-8 form) go; everything else stays.
#include <string>
#include <string_view>

namespace tankgame {

inline std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) continue;
        if (c == 0xc2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace tankgame
