/*
 * Translates key codes to names and back. Letters, digits, keypad digits and function keys form
 * unbroken runs of codes, so their names are generated once and picked by offset; other keys come
 * from a table or a direct test. The reverse lookup runs the forward one over the whole code
 * range, so both directions agree on the names.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {
namespace {

struct Named {
    KeyCode key;
    std::string_view name;
};

// Keys outside the generated runs. A new key needs a row here or a test in ToString, or it gets an
// empty name and cannot be looked up by name.
constexpr std::array<Named, 24> kSpecial{{
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::KeypadEnter, "KeypadEnter"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::Menu, "Menu"},
    {KeyCode::Mouse0, "Mouse0"},
    {KeyCode::Mouse1, "Mouse1"},
    {KeyCode::Mouse2, "Mouse2"},
    {KeyCode::Mouse3, "Mouse3"},
    {KeyCode::Mouse4, "Mouse4"},
    {KeyCode::Mouse5, "Mouse5"},
}};

// Names of the generated ranges, built once.
struct RangeNames {
    std::array<std::string, 26> letters;
    std::array<std::string, 10> alpha;
    std::array<std::string, 10> keypad;
    std::array<std::string, 12> function;
    RangeNames() {
        for (int i = 0; i < 26; ++i) letters[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
        // appended rather than concatenated: g++ 12 at -O3 warns falsely on "literal" + string
        for (int i = 0; i < 10; ++i) {
            alpha[static_cast<size_t>(i)].append("Alpha").append(std::to_string(i));
            keypad[static_cast<size_t>(i)].append("Keypad").append(std::to_string(i));
        }
        for (int i = 0; i < 12; ++i) function[static_cast<size_t>(i)].append("F").append(std::to_string(i + 1));
    }
};
const RangeNames& Ranges() {
    // Built on the first call and kept for the rest of the program, because ToString returns views
    // into these strings.
    static const RangeNames names;
    return names;
}

bool InRange(int v, KeyCode first, int count) {
    return v >= static_cast<int>(first) && v < static_cast<int>(first) + count;
}

}  // namespace

std::string_view ToString(KeyCode key) {
    const int v = static_cast<int>(key);
    const RangeNames& r = Ranges();
    // Code 113 is offset 16 from A (97), which gives "Q".
    if (InRange(v, KeyCode::A, 26)) return r.letters[static_cast<size_t>(v - static_cast<int>(KeyCode::A))];
    if (InRange(v, KeyCode::Alpha0, 10)) return r.alpha[static_cast<size_t>(v - static_cast<int>(KeyCode::Alpha0))];
    if (InRange(v, KeyCode::Keypad0, 10)) return r.keypad[static_cast<size_t>(v - static_cast<int>(KeyCode::Keypad0))];
    if (InRange(v, KeyCode::F1, 12)) return r.function[static_cast<size_t>(v - static_cast<int>(KeyCode::F1))];
    if (key == KeyCode::Mouse6) return "Mouse6";
    if (key == KeyCode::None) return "None";
    for (const Named& n : kSpecial)
        if (n.key == key) return n.name;
    return "";
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Single characters go first, since the scan below knows 7 only as "Alpha7" and letters only
    // in upper case. Both "q" and "Q" give 113; "7" gives 48 + 7 = 55.
    if (name.size() == 1) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) return static_cast<KeyCode>(std::tolower(c));
        if (std::isdigit(c)) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    for (int v = 0; v < kKeyCodeLimit; ++v) {
        const std::string_view n = ToString(static_cast<KeyCode>(v));
        // Case matters here. Without the empty check, an empty name would match code 1, the first
        // one without a name.
        if (!n.empty() && n == name) return static_cast<KeyCode>(v);
    }
    return std::nullopt;
}

}  // namespace engine
