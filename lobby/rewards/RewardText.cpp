/*
 * Expands numbered marks in place: "{0}/{1}" with "3" and "7" gives "3/7".
 */
#include "lobby/rewards/RewardText.h"

namespace game {

std::string FormatArgs(std::string format, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // Searching resumes behind the inserted text, so an argument containing its own mark
        // cannot loop.
        for (size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at + args[i].size()))
            format.replace(at, mark.size(), args[i]);
    }
    return format;
}

}  // namespace game
