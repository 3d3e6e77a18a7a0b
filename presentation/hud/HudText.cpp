/*
 * Turns numbers and times into label text without touching any shared state; Set is the one
 * function here that reaches a label, and it accepts a null one.
 */
#include "presentation/hud/HudText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/ui/Text.h"

namespace game {

std::string HudText::Number(float value) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, r.ptr);
}

int HudText::WholeSeconds(float seconds) {
    // Written as a negated test so that NaN also gives 0.
    if (!(seconds > 0)) return 0;
    if (!(seconds < static_cast<float>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return static_cast<int>(seconds);
}

std::string HudText::MinutesSeconds(float seconds) {
    const int whole = WholeSeconds(seconds);
    const int minutes = whole / 60;
    const int rest = whole % 60;
    // 605 s gives 10 and 5, hence "10:05"; there is no hour part, so 3600 s reads "60:00".
    return std::to_string(minutes) + (rest > 9 ? ":" : ":0") + std::to_string(rest);
}

std::string HudText::Format(std::string_view format, std::string_view argument) {
    std::string out;
    out.reserve(format.size() + argument.size());
    size_t from = 0;
    for (size_t at = format.find("{0}"); at != std::string_view::npos; at = format.find("{0}", from)) {
        out.append(format, from, at - from).append(argument);
        // The search resumes in format after the placeholder, so a "{0}" inside the argument is
        // left as it is.
        from = at + 3;
    }
    out.append(format, from, std::string_view::npos);
    return out;
}

void HudText::Set(engine::Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

}  // namespace game
