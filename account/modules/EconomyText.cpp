/*
 * Builds alert texts by joining localized strings with values.
 */
#include "account/modules/EconomyText.h"

#include "framework/ui/Localization.h"

namespace game {

std::string FillFormat(std::string format, std::string_view value) {
    constexpr std::string_view hole = "{0}";
    // The search resumes behind the inserted value, so a value containing "{0}" is not filled
    // again and cannot loop forever.
    for (size_t at = format.find(hole); at != std::string::npos; at = format.find(hole, at + value.size()))
        format.replace(at, hole.size(), value);
    return format;
}

std::string LocalizedFormat(std::string_view key, std::string_view value) {
    return FillFormat(Localization::Get(key), value);
}

std::string CountWithWord(int64_t count, std::string_view wordKey) {
    return std::to_string(count) + Localization::Get(wordKey);
}

}  // namespace game
