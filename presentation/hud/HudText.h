#pragma once
// The small text rules the battle HUD shares: a number as a label shows it,
// whole seconds left, the match clock and "{0}" substitution in localized
// formats. Kept apart from the components so they can be checked alone.
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace game {

struct HudText {
    // 3 as "3", 2.5 as "2.5".
    static std::string Number(float value);
    // The whole seconds left, truncated toward zero; 0 when none are left,
    // the largest int when the time is out of its range.
    static int WholeSeconds(float seconds);
    // The match clock: "1:15" for 75.9 s, "0:09" for 9 s.
    static std::string MinutesSeconds(float seconds);
    // Every "{0}" of format replaced by argument.
    static std::string Format(std::string_view format, std::string_view argument);
    // Writes the label when there is one.
    static void Set(engine::Text* label, std::string text);
};

}  // namespace game
