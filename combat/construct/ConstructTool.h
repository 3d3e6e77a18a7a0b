#pragma once
// The position list of a construct map: the cell indexes of all
// objects of one type, ascending, in upper-case hexadecimal without
// separators. A running digit width starts at 1 and grows by one for every
// ";"; a run of three or more consecutive indexes is written as its first
// number, "-", its last.
//
//   cells 0..149           "0-;95"
//   5, 6, 8, 9, 10, 20     "568-A;14"
//   255, 256, 257          ";FF-;101"
//
// Version 1 is the same text without runs; version 2 (SAVE_VERSION) is
// written, and its reader reads version-1 lists as well.
//
// Lists are outside input (another device's map, a host's map): the reader
// takes the number of cells of the record's grid and refuses, with one
// ConstructFormatError, a character outside the set, a "-" before the first
// number, an index outside the grid or one that does not follow the index
// before it, so it never lists more indexes than the grid has cells.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "combat/construct/ConstructConstants.h"
#include "combat/construct/XYZPos.h"

namespace game {

class ConstructObject;

// A malformed map record or position list; the message says what and where.
class ConstructFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ConstructTool {
public:
    static constexpr int SAVE_VERSION = 2;
    // HexToDecimal's message for a text that is no hexadecimal number.
    static constexpr std::string_view NOT_HEX_MESSAGE = "输入的字符串不是有效的十六进制数";

    // The cell index of a map of bound (bx, bz): x + bx * (z + bz * y), and
    // back: y = p div (bx * bz), z = (p mod (bx * bz)) div bx, x = p mod bx.
    static int IndexOfCell(const XYZPos& cell, const XZPos& bound) {
        return cell.x + bound.x * (cell.z + bound.z * cell.y);
    }
    static XYZPos CellOfIndex(int index, const XZPos& bound) {
        const int layer = bound.x * bound.z;
        const int r = index % layer;
        return {r % bound.x, index / layer, r / bound.x};
    }

    // writing; the list must be sorted by cell index (IntPos)
    static std::string ObjList_To_String(const std::vector<ConstructObject*>& objs);
    static std::string IndexList_To_String(const std::vector<int>& sortedIndexes);
    static std::string IndexList_To_String_V1(const std::vector<int>& sortedIndexes);
    static std::string IndexList_To_String_V2(const std::vector<int>& sortedIndexes);
    // Each object's saved data in list order, or none as soon as one object
    // of the list keeps no data.
    static std::optional<std::vector<std::string>> ObjList_To_InfoString(const std::vector<ConstructObject*>& objs);

    // reading (both versions); every index lies below cellCount, the number
    // of cells of the record's grid. Throws ConstructFormatError.
    static std::vector<int> String_To_ObjList(std::string_view text,
                                              int cellCount = ConstructConstants::MAX_CELL_COUNT);

    // "0" for 0; upper case, no prefix, no leading zeros.
    static std::string DecimalToHex(int value);
    // The text must match ^[0-9A-Fa-f]+$ and fit an int; throws ConstructFormatError.
    static int HexToDecimal(std::string_view text);
    // Writes one index with the ";" prefixes it needs, widening the running width.
    static void AddIntPosToStringBuilder(std::string& sb, int index, int& width);
};

}  // namespace game
