#pragma once
// Other players' text (nicknames from peers) shown inside a text that does
// read markup, such as the shared alert: every tag opener is broken with a
// zero-width space, so "<color=red>" reads literally and never styles.
#include <string>
#include <string_view>

namespace game {

inline std::string PlainPlayerText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '<') out += "\xE2\x80\x8B";  // U+200B
    }
    return out;
}

}  // namespace game
