/*
 * Both case changes share one helper, which copies the text and alters at most its first byte.
 */
#include "framework/tools/CoreXtension.h"

#include <stdexcept>

namespace game {
namespace {

std::string WithFirst(std::string_view str, bool upper) {
    if (str.empty()) throw std::out_of_range("CoreXtension: the empty text has no first character");
    std::string out(str);
    char& c = out.front();
    // Explicit ranges ignore the locale and leave the bytes of multi-byte UTF-8 characters
    // untouched.
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string CoreXtension::FirstUpper(std::string_view str) { return WithFirst(str, true); }

std::string CoreXtension::FirstLower(std::string_view str) { return WithFirst(str, false); }

}  // namespace game
