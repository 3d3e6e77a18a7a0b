/*
 * Turns lists of cell indexes into compact hexadecimal text and back. Numbers are written without
 * separators at a running width that starts at one digit; ";" widens it by one, and "-" joins the
 * two ends of a run. Writer and reader each track the width on their own, so a change to one side
 * needs the same change on the other. Lists must rise strictly, or String_To_ObjList refuses the
 * text with ConstructFormatError.
 */
#include "combat/construct/ConstructTool.h"

#include <algorithm>
#include <charconv>

#include "combat/construct/ConstructObject.h"

namespace game {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Keeps the given order and does not sort, so objects must arrive in rising order of IntPos; null
// entries are not allowed.
std::vector<int> IndexesOf(const std::vector<ConstructObject*>& objs) {
    std::vector<int> out;
    out.reserve(objs.size());
    for (const ConstructObject* o : objs) out.push_back(o->IntPos());
    return out;
}

}  // namespace

// 10 gives "A" and 255 gives "FF". A negative value would start with "-", which the position list
// reads as a run, so indexes must be 0 or more.
std::string ConstructTool::DecimalToHex(int value) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
    (void)ec;  // an int always fits
    std::string out(buf, end);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
    return out;
}

int ConstructTool::HexToDecimal(std::string_view text) {
    if (text.empty()) throw ConstructFormatError(std::string(NOT_HEX_MESSAGE));
    long long value = 0;
    for (const char c : text) {
        const int d = HexDigit(c);
        if (d < 0) throw ConstructFormatError(std::string(NOT_HEX_MESSAGE));
        value = value * 16 + d;
        // Tested after each digit, while value is still far below the limit of long long, so long
        // input is refused before it can overflow. The bound is the largest 32-bit int.
        if (value > 0x7FFFFFFF) throw ConstructFormatError("hexadecimal number too large: " + std::string(text));
    }
    return static_cast<int>(value);
}

// The width is the caller's and carries over from number to number, never shrinking. From width 1,
// 15 is written "F" and 16 then becomes ";10"; at width 2, a 5 is written "05".
void ConstructTool::AddIntPosToStringBuilder(std::string& sb, int index, int& width) {
    const std::string hex = DecimalToHex(index);
    while (static_cast<int>(hex.size()) > width) {
        sb += ';';
        ++width;
    }
    // Only an unsorted list gives a number shorter than the width; padded, it
    // still reads back as itself.
    sb.append(static_cast<size_t>(width) - hex.size(), '0');
    sb += hex;
}

std::string ConstructTool::IndexList_To_String_V1(const std::vector<int>& sortedIndexes) {
    std::string sb;
    int width = 1;
    for (const int index : sortedIndexes) AddIntPosToStringBuilder(sb, index, width);
    return sb;
}

// Splits the list into runs of consecutive indexes. 1, 2, 3, 4, 9, 15, 16 becomes "1-49F;10": a
// run with its two ends, a single number, then a pair.
std::string ConstructTool::IndexList_To_String_V2(const std::vector<int>& sortedIndexes) {
    std::string sb;
    int width = 1;
    const size_t n = sortedIndexes.size();
    for (size_t i = 0; i < n;) {
        size_t last = i;
        while (last + 1 < n && sortedIndexes[last + 1] == sortedIndexes[last] + 1) ++last;
        AddIntPosToStringBuilder(sb, sortedIndexes[i], width);
        // A run needs three or more numbers; for two, the "-" would only add a character.
        if (last - i >= 2) {
            // 14 to 17 gives "E-;11", which the reader accepts because ";" leaves its range flag
            // set.
            sb += '-';  // before the ";" that the last number may need
            AddIntPosToStringBuilder(sb, sortedIndexes[last], width);
        } else if (last - i == 1) {
            AddIntPosToStringBuilder(sb, sortedIndexes[last], width);
        }
        i = last + 1;
    }
    return sb;
}

std::string ConstructTool::IndexList_To_String(const std::vector<int>& sortedIndexes) {
    // The reader takes both forms, as text of the first version simply has no "-".
    if constexpr (SAVE_VERSION == 2) return IndexList_To_String_V2(sortedIndexes);
    return IndexList_To_String_V1(sortedIndexes);
}

std::string ConstructTool::ObjList_To_String(const std::vector<ConstructObject*>& objs) {
    return IndexList_To_String(IndexesOf(objs));
}

std::optional<std::vector<std::string>> ConstructTool::ObjList_To_InfoString(
    const std::vector<ConstructObject*>& objs) {
    std::vector<std::string> out;
    out.reserve(objs.size());
    for (ConstructObject* o : objs) {
        // One object without data drops the result for the whole list, so a list is expected to
        // hold objects of one kind. An empty list gives an empty vector, not nullopt.
        if (!o->NeedSaveData()) return std::nullopt;
        out.push_back(o->SaveData());
    }
    return out;
}

std::vector<int> ConstructTool::String_To_ObjList(std::string_view text, int cellCount) {
    std::vector<int> out;
    // Digits of the number being read are taken one at a time; a value that
    // reaches the grid's size stays there, so nothing overflows however wide
    // the ";" make the numbers.
    long long width = 1;
    long long digits = 0;
    long long value = 0;
    bool range = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '-') {
            if (out.empty())
                throw ConstructFormatError("position list: '-' before the first number at character " +
                                           std::to_string(at + 1));
            // Only noted here; the next complete number closes the run.
            range = true;
            continue;
        }
        if (c == ';') {
            digits = 0;
            value = 0;
            ++width;
            continue;
        }
        const int d = HexDigit(c);
        if (d < 0) throw ConstructFormatError(std::string(NOT_HEX_MESSAGE));
        // For 100 cells, "FF" at width 2 goes 15, then 255 cut to 100, which the check below
        // refuses.
        value = std::min<long long>(value * 16 + d, cellCount);
        if (++digits < width) continue;
        const long long n = value;
        digits = 0;
        value = 0;
        if (n >= cellCount)
            throw ConstructFormatError("position list: index at character " + std::to_string(at + 1) +
                                       " lies outside the grid of " + std::to_string(cellCount) + " cells");
        const int number = static_cast<int>(n);
        // Equal numbers are refused as well as falling ones. Together with the grid check this
        // keeps the result to at most cellCount entries, however many runs the text holds.
        if (!out.empty() && number <= out.back())
            throw ConstructFormatError("position list: index " + std::to_string(number) + " does not follow " +
                                       std::to_string(out.back()));
        if (range) {
            // The start of the run was already stored as a plain number, so filling begins one
            // after it: "3-7" stores 3, then 4 to 7.
            for (int i = out.back() + 1; i <= number; ++i) out.push_back(i);
            range = false;
        } else {
            out.push_back(number);
        }
    }
    // Empty text passes straight through and gives an empty list.
    return out;
}

}  // namespace game
