// The position list of a construct map: one table of lists read
// and written both ways, the version-1 reader, and the lists it refuses.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "combat/construct/ConstructTool.h"

namespace game {
namespace {

// Both ends count, so Range(14, 17) gives four numbers. A last further below first would turn the
// size negative and then huge in the cast.
std::vector<int> Range(int first, int last) {
    std::vector<int> out(static_cast<size_t>(last - first + 1));
    std::iota(out.begin(), out.end(), first);
    return out;
}

TEST(ConstructPositionList, ReadsAndWritesEveryCaseOfTheTableBothWays) {
    struct Case {
        const char* name;
        std::vector<int> indexes;
        const char* text;
    };
    // Numbers are hexadecimal at a current width, which starts at one digit and grows by one with
    // each ";". So "568-A;14" reads as 5, 6, 8 to 10, and then 0x14 = 20 at width 2. A "-" stands
    // only for three or more neighbours, which is why 5 and 6 stay "56".
    const Case cases[] = {
        {"level 0 of a 15 x 10 map", Range(0, 149), "0-;95"},  // run 0..0x95, widened before 95
        {"the width grows between two", {15, 16}, "F;10"},
        {"a run of four across a widening", Range(14, 17), "E-;11"},  // "-" before the ";"
        {"one index 0", {0}, "0"},
        {"one index 180", {180}, ";B4"},
        {"one index 299", {299}, ";;12B"},
        {"a run of three widening twice", {255, 256, 257}, ";FF-;101"},
        {"pairs written out, a run of three with -", {5, 6, 8, 9, 10, 20}, "568-A;14"},
        {"no runs", {0, 2, 4}, "024"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are held against the literal text, so the same mistake in writer and
        // reader cannot cancel out as it could in a plain round trip.
        EXPECT_EQ(ConstructTool::IndexList_To_String(c.indexes), c.text);
        EXPECT_EQ(ConstructTool::String_To_ObjList(c.text), c.indexes);
    }
}

// Version 1 spells out the run 8, 9, 10 as "89A" where version 2 writes "8-A". The reader takes
// single numbers and runs alike, so one function serves both forms.
TEST(ConstructPositionList, ReadsAVersionOneListLikeItsVersionTwoForm) {
    const std::vector<int> expected{5, 6, 8, 9, 10, 20};
    EXPECT_EQ(ConstructTool::IndexList_To_String_V1(expected), "5689A;14");
    EXPECT_EQ(ConstructTool::String_To_ObjList("5689A;14"), expected);
    EXPECT_EQ(ConstructTool::String_To_ObjList("568-A;14"), expected);
    EXPECT_EQ(ConstructTool::String_To_ObjList("5689a;14"), expected);  // lower case reads too
}

// After the ";" a number takes two digits, so a single one at the end is dropped without an error.
TEST(ConstructPositionList, IgnoresDigitsLeftOverAtTheEnd) {
    EXPECT_EQ(ConstructTool::String_To_ObjList("5;1"), std::vector<int>{5});  // "1" is short of width 2
}

TEST(ConstructPositionList, RefusesMalformedLists) {
    struct Case {
        const char* name;
        const char* text;
        int cellCount;
        const char* error;
    };
    // The grid of 9216 is 24 x 24 cells on 16 levels, with 9215 as its last index. 0x96 is 150,
    // the first index past a 15 x 10 level. "52" is read at width 1 as 5 and then 2, which breaks
    // the rule that indexes strictly rise.
    const Case cases[] = {
        {"a - first", "-5", 9216, "'-' before the first number"},
        {"a - after a widening but before any number", ";-12", 9216, "'-' before the first number"},
        {"a character outside the set", "5G", 9216, "输入的字符串不是有效的十六进制数"},
        {"a space", "5 6", 9216, "输入的字符串不是有效的十六进制数"},
        {"an index outside the grid", ";96", 150, "outside the grid of 150 cells"},
        {"a run past the grid", "0-;;;FFFF", 9216, "outside the grid of 9216 cells"},
        {"a very wide number", ";;;;;;;;;;;;;;;;;;;;FFFFFFFFFFFFFFFFFFFFF", 9216, "outside the grid"},
        {"a number below the one before", "52", 9216, "index 2 does not follow 5"},
        {"the same number twice", "55", 9216, "index 5 does not follow 5"},
        {"a run that goes back", "5-3", 9216, "index 3 does not follow 5"},
        {"no cells at all", "0", 0, "outside the grid of 0 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ConstructTool::String_To_ObjList(c.text, c.cellCount);
            // Reached only when nothing was thrown, so a list that is wrongly accepted fails the
            // test.
            ADD_FAILURE() << "read " << c.text;
        } catch (const ConstructFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(ConstructPositionList, ConvertsHexadecimalNumbers) {
    EXPECT_EQ(ConstructTool::DecimalToHex(0), "0");
    EXPECT_EQ(ConstructTool::DecimalToHex(255), "FF");
    EXPECT_EQ(ConstructTool::DecimalToHex(9215), "23FF");
    EXPECT_EQ(ConstructTool::HexToDecimal("ff"), 255);
    EXPECT_EQ(ConstructTool::HexToDecimal("12B"), 299);
    // Nine F digits need 36 bits, more than a 32-bit int holds. "-1" and "0x1" must throw as well,
    // although the standard string conversions accept both in base 16.
    for (const char* bad : {"", "G", "-1", "0x1", "FFFFFFFFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)ConstructTool::HexToDecimal(bad), ConstructFormatError);
    }
    try {
        (void)ConstructTool::HexToDecimal("1G");
    } catch (const ConstructFormatError& e) {
        EXPECT_STREQ(e.what(), "输入的字符串不是有效的十六进制数");
    }
}

TEST(ConstructPositionList, WritesOneIndexWithTheSemicolonsItNeeds) {
    std::string sb;
    // The width is carried from one call to the next. 10 fits in one digit, while 299 is 0x12B and
    // needs three, so two ";" come first and the width is left at 3 for the next index.
    int width = 1;
    ConstructTool::AddIntPosToStringBuilder(sb, 10, width);
    EXPECT_EQ(sb, "A");
    ConstructTool::AddIntPosToStringBuilder(sb, 299, width);
    EXPECT_EQ(sb, "A;;12B");
    EXPECT_EQ(width, 3);
}

TEST(ConstructCellIndex, IsXPlusBxTimesZPlusBzTimesYAndBack) {
    struct Case {
        XYZPos cell;
        XZPos bound;
        int index;
    };
    // With the bound 4 x 5, the cell {3, 2, 1} gives 3 + 4 * 1 + 4 * 5 * 2 = 47; unequal sides
    // show up a swap of x and z. In a 1 x 1 map a level is one cell, so level 15 is index 15.
    const Case cases[] = {
        {{0, 0, 0}, {15, 10}, 0},    {{14, 0, 9}, {15, 10}, 149}, {{0, 1, 2}, {15, 10}, 180},
        {{14, 1, 9}, {15, 10}, 299}, {{3, 2, 1}, {4, 5}, 47},     {{23, 15, 23}, {24, 24}, 9215},
        {{0, 15, 0}, {1, 1}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ConstructTool::IndexOfCell(c.cell, c.bound), c.index);
        EXPECT_EQ(ConstructTool::CellOfIndex(c.index, c.bound), c.cell);
    }
}

}  // namespace
}  // namespace game
