// The map record: the keys in their order, reading back what
// was written, missing keys, the readiness check and the records it refuses.
#include <gtest/gtest.h>

#include <string>

#include "combat/construct/BaseConstructModule.h"
#include "combat/construct/ConstructMapData.h"

namespace game {
namespace {

// A record with every key set. The quotes, backslashes and the line break need escaping in JSON.
// Type 81 has one object but two strings, which is allowed, and 81 stands before 11 so that a
// writer that sorted the types would be noticed.
ConstructMapData FullRecord() {
    ConstructMapData r;
    r.mapVersion = 3;
    r.id = 1001;
    r.nickname = "坦克\"王\"\\一号";
    r.mode = ConstructGameMode::PVP;
    r.modeExtraInfo = 1;
    r.boundXY = {15, 10};
    r.entrancePos = {0, 1, 2};
    r.data = {{"21", "0-;95"}, {"81", ";B4"}, {"11", "0"}};
    r.data_config = {{"81", {"路口\"左转\"\\小心", "line\nbreak"}}};
    return r;
}

// Compared as text, because a comparison of parsed objects would not notice a changed key order.
// The mode is written as its number, 2 for PVP.
TEST(ConstructMapRecord, WritesItsKeysInTheRecordsOrder) {
    EXPECT_EQ(FullRecord().ToJson(),
              "{\"mapVersion\":3,\"id\":1001,\"nickname\":\"坦克\\\"王\\\"\\\\一号\",\"mode\":2,\"modeExtraInfo\":1,"
              "\"boundXY\":{\"x\":15,\"z\":10},"
              "\"entrancePos\":{\"x\":0,\"y\":1,\"z\":2},"
              "\"data\":{\"21\":\"0-;95\",\"81\":\";B4\",\"11\":\"0\"},"
              "\"data_config\":{\"81\":[\"路口\\\"左转\\\"\\\\小心\",\"line\\nbreak\"]}}");
}

TEST(ConstructMapRecord, ReadsBackTheValuesItWrote) {
    const ConstructMapData written = FullRecord();
    const ConstructMapReadResult read = ConstructMapData::Read(written.ToJson());
    ASSERT_TRUE(read.record) << read.error;
    const ConstructMapData& r = *read.record;
    EXPECT_EQ(r.mapVersion, 3);
    EXPECT_EQ(r.id, 1001);
    EXPECT_EQ(r.nickname, written.nickname);
    EXPECT_EQ(r.mode, ConstructGameMode::PVP);
    EXPECT_EQ(r.modeExtraInfo, 1);
    EXPECT_EQ(r.boundXY, (XZPos{15, 10}));
    EXPECT_EQ(r.entrancePos, (XYZPos{0, 1, 2}));
    EXPECT_EQ(r.data, written.data);
    EXPECT_EQ(r.data_config, written.data_config);
    EXPECT_EQ(r.ToJson(), written.ToJson());
    // The reader also returns the decoded lists, one for each entry of data and in the same order.
    // A run includes both ends, so "0-;95" covers 0 to 149, which is 150 cells. Each ';' makes the
    // following numbers one hex digit longer, so ";B4" is the single number 180 and not 11 and 4.
    ASSERT_EQ(read.cells.size(), 3u);
    EXPECT_EQ(read.cells[0].size(), 150u);
    EXPECT_EQ(read.cells[1], std::vector<int>{180});
}

TEST(ConstructMapRecord, ReadsMissingKeysAsZeroOrNone) {
    // The bound is the one key that cannot be left out: missing, it would read as (0, 0), which is
    // refused.
    const ConstructMapReadResult read = ConstructMapData::Read(R"({"boundXY": {"x": 3, "z": 2}})");
    ASSERT_TRUE(read.record) << read.error;
    const ConstructMapData& r = *read.record;
    EXPECT_EQ(r.mapVersion, 0);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.nickname, "");
    EXPECT_EQ(r.mode, ConstructGameMode::SinglePlay);
    EXPECT_EQ(r.modeExtraInfo, 0);
    EXPECT_EQ(r.entrancePos, (XYZPos{0, 0, 0}));
    EXPECT_TRUE(r.data.empty());
    EXPECT_TRUE(r.data_config.empty());
}

TEST(ConstructMapRecord, ReadsTheBuiltInDefaultMapOfFourKeys) {
    const char* json =
        R"({"boundXY":{"x":15,"z":10},"entrancePos":{"x":0,"y":0,"z":0},"data":{"21":"0-;95",)"
        R"("41":";9CABBAC9D8E7F6;105114123","59":";9DACBBCAD9E8F7;106115124","31":";9EADBCCBDAE9F8;107116125",)"
        R"("3":";B4","4":";A5","5":";96","6":";;12B","7":";;11C","8":";;10D"},"data_config":{}})";
    const ConstructMapReadResult read = ConstructMapData::Read(json);
    ASSERT_TRUE(read.record) << read.error;
    ASSERT_EQ(read.cells.size(), 10u);
    // The expected cells are computed here from the index formula and not copied from the text.
    // The first is 6 + 15 * 10 = 156, hex 9C, and the eighth is 261, hex 105. That one needs three
    // digits, which is why the list has a second ';' in the middle.
    std::vector<int> column;  // x = 6, level 1, z = 0..9
    for (int z = 0; z < 10; ++z) column.push_back(6 + 15 * (z + 10 * 1));
    EXPECT_EQ(read.cells[1], column);
    // Entry 7 is type "6". Its two leading ';' announce three digits, and 12B is 299 = 14 + 15 *
    // (9 + 10 * 1), the last cell of level 1.
    EXPECT_EQ(read.cells[7], std::vector<int>{299});  // (14, 1, 9)
}

TEST(ConstructMapRecord, ChecksWhetherAMapIsReady) {
    const std::vector<std::pair<std::string, std::string>> teams = {{"11", "0"}, {"12", "1"}, {"13", "2"},
                                                                    {"14", "3"}, {"15", "4"}, {"16", "5"}};
    // Appends an object of each further type id to a copy of the list. They can all share the
    // number "9", since the readiness check looks at which types are present and not at where they
    // stand.
    auto with = [](std::vector<std::pair<std::string, std::string>> data, std::vector<std::string> more) {
        for (auto& id : more) data.emplace_back(id, "9");
        return data;
    };
    // Lacks the start point of type 16, so the rows that use it tell "some team points" from "all
    // six".
    auto fiveTeams = teams;
    fiveTeams.pop_back();
    struct Case {
        const char* name;
        ConstructGameMode mode;
        int extra;
        std::vector<std::pair<std::string, std::string>> data;
        bool ready;
        std::string_view message;
    };
    // For PVP the extra number picks the rule: 0 is free for all, 1 a team map, 2 a capture map.
    // Free for all is refused when all six start points are there, yet passes with five. The PVE
    // row with extra 5 still gets the entrance message, so the number is not judged outside PVP.
    // Some rows spell the message out and others use its constant, which ties the constants to
    // their texts.
    const Case cases[] = {
        {"single play with entrance and exit", ConstructGameMode::SinglePlay, 0, with({}, {"1", "2"}), true, ""},
        {"single play with an entrance only", ConstructGameMode::SinglePlay, 0, with({}, {"1"}), false,
         "地图尚未设置入口或出口，请先完善地图设置"},
        {"PVE with an exit only", ConstructGameMode::PVE, 5, with({}, {"2"}), false, MSG_NO_ENTRANCE_OR_EXIT},
        {"PVE with both", ConstructGameMode::PVE, 0, with({}, {"2", "1"}), true, ""},
        {"capture map with all", ConstructGameMode::PVP, 2, with(teams, {"17"}), true, ""},
        {"capture map without the capture point", ConstructGameMode::PVP, 2, teams, false, "当前地图没有占点物体"},
        {"capture map with five start points", ConstructGameMode::PVP, 2, with(fiveTeams, {"17"}), false,
         "需要为地图设置两队起始点位置"},
        {"team map with all six", ConstructGameMode::PVP, 1, teams, true, ""},
        {"team map with five", ConstructGameMode::PVP, 1, fiveTeams, false, MSG_NO_TEAM_START_POS},
        {"free for all without team points", ConstructGameMode::PVP, 0, fiveTeams, true, ""},
        {"free for all with all team points", ConstructGameMode::PVP, 0, teams, false,
         MSG_FREE_FIGHT_HAS_TEAM_START_POS},
        {"PVP of an unknown kind", ConstructGameMode::PVP, 3, with(teams, {"17"}), false, "模式尚未识别"},
        {"an unknown mode", static_cast<ConstructGameMode>(7), 0, with({}, {"1", "2"}), false, MSG_UNKNOWN_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConstructMapData r;
        r.mode = c.mode;
        r.modeExtraInfo = c.extra;
        r.data = c.data;
        const auto [ready, message] = r.CheckIfReady();
        EXPECT_EQ(ready, c.ready);
        EXPECT_EQ(message, c.message);
    }
}

// A single start point is enough to be judged a team map, although CheckIfReady asks for all six.
// The capture point outranks the start points, and outside PVP the answer is 0 with the very same
// objects.
TEST(ConstructMapRecord, JudgesThePvpKindFromItsObjects) {
    ConstructMapData r;
    r.mode = ConstructGameMode::PVP;
    EXPECT_EQ(r.JudgeModeExtraInfo(), 0);
    r.data = {{"11", "0"}};
    EXPECT_EQ(r.JudgeModeExtraInfo(), 1);
    r.data.emplace_back("17", "1");
    EXPECT_EQ(r.JudgeModeExtraInfo(), 2);
    r.mode = ConstructGameMode::PVE;
    EXPECT_EQ(r.JudgeModeExtraInfo(), 0);
}

TEST(ConstructTypeId, SplitsRawIdAndRotation) {
    struct Case {
        const char* typeID;
        const char* raw;
        int rotation;
    };
    // The rotation counts when the id has exactly two parts and the second is a number; otherwise
    // it is 0. So "21_1_2" keeps its raw id 21 but loses the turn, and "_2" has an empty raw id
    // with rotation 2. No input is reported as an error.
    const Case cases[] = {
        {"31_3", "31", 3},   {"31_a", "31", 0}, {"31_0", "31", 0}, {"31", "31", 0},
        {"21_1_2", "21", 0}, {"7_", "7", 0},    {"_2", "", 2},     {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeID);
        const auto [raw, rotation] = BaseConstructModule::GetRawIDAndRotationByTypeID(c.typeID);
        EXPECT_EQ(raw, c.raw);
        EXPECT_EQ(rotation, c.rotation);
        EXPECT_EQ(BaseConstructModule::GetRawID(c.typeID), c.raw);
    }
}

// The malformed records of the mend, each refused by the reader with one
// error (the builder's table checks that the previous map stays).
TEST(ConstructMapRecord, RefusesMalformedRecordsWithOneClearError) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    // 600 levels exceed the limit of 512. The text is also a list and not an object, so the
    // expected message shows that the depth is checked first.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const Case cases[] = {
        {"no JSON", "{\"boundXY\":", "syntax error"},
        {"too deep", deep, "nested deeper than 512 levels"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no bound", R"({"data": {"21": "0"}})", "boundXY (0, 0) lies outside 1..24 x 1..24"},
        {"a bound of 0", R"({"boundXY": {"x": 0, "z": 5}})", "boundXY (0, 5) lies outside"},
        {"a bound of 25", R"({"boundXY": {"x": 24, "z": 25}})", "boundXY (24, 25) lies outside"},
        {"a negative bound", R"({"boundXY": {"x": -3, "z": 2}})", "boundXY (-3, 2) lies outside"},
        {"a bound that is text", R"({"boundXY": {"x": "15", "z": 10}})", "boundXY.x is not an integer"},
        {"a bound beyond int", R"({"boundXY": {"x": 99999999999, "z": 10}})", "boundXY.x is out of range"},
        {"an entrance outside the grid", R"({"boundXY": {"x": 2, "z": 2}, "entrancePos": {"x": 0, "y": 16, "z": 0}})",
         "entrancePos (0, 16, 0) lies outside the grid"},
        {"a mode that is a fraction", R"({"boundXY": {"x": 2, "z": 2}, "mode": 1.5})", "mode is not an integer"},
        {"a nickname that is a number", R"({"boundXY": {"x": 2, "z": 2}, "nickname": 5})", "nickname is not a text"},
        {"data that is a list", R"({"boundXY": {"x": 2, "z": 2}, "data": ["0"]})", "data is not an object"},
        {"a list that is a number", R"({"boundXY": {"x": 2, "z": 2}, "data": {"21": 5}})",
         "data[\"21\"] is not a text"},
        {"a bad hex list", R"({"boundXY": {"x": 2, "z": 2}, "data": {"21": "0Z"}})",
         "data[\"21\"]: 输入的字符串不是有效的十六进制数"},
        {"a - first", R"({"boundXY": {"x": 2, "z": 2}, "data": {"21": "-3"}})", "'-' before the first number"},
        {"an index whose y reaches 16", R"({"boundXY": {"x": 2, "z": 2}, "data": {"21": ";40"}})",
         "outside the grid of 64 cells"},
        {"a run longer than the grid", R"({"boundXY": {"x": 24, "z": 24}, "data": {"21": "0-;;;FFFF"}})",
         "outside the grid of 9216 cells"},
        {"more objects than cells", R"({"boundXY": {"x": 1, "z": 1}, "data": {"21": "0-F", "22": "0-F"}})",
         "data lists more objects than the grid's 16 cells"},
        {"a short data_config", R"({"boundXY": {"x": 2, "z": 2}, "data": {"61": "0-3"}, "data_config": {"61": ["1"]}})",
         "data_config[\"61\"] has 1 strings for 4 objects"},
        {"data_config that is text", R"({"boundXY": {"x": 2, "z": 2}, "data_config": {"61": "1"}})",
         "data_config[\"61\"] is not a list"},
        // A record may come from a peer: a type id of another shape than the
        // builder's is described, never copied into the error.
        {"a type id of markup", R"({"boundXY": {"x": 2, "z": 2}, "data": {"<b>\u001b[2J": 5}})",
         "data[a type id of another shape] is not a text"},
        {"a long type id", R"({"boundXY": {"x": 2, "z": 2}, "data_config": {"12345678901234567": "1"}})",
         "data_config[a type id of another shape] is not a list"},
        {"data_config holding a number", R"({"boundXY": {"x": 2, "z": 2}, "data_config": {"61": [1]}})",
         "holds a value that is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConstructMapReadResult read = ConstructMapData::Read(c.json);
        EXPECT_FALSE(read.record);
        // A refusal hands back neither a record nor decoded cells, so a caller has no half-read
        // map to build from by mistake.
        EXPECT_TRUE(read.cells.empty());
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        // These two checks run for every row, but the markup row is the one whose input contains
        // either sequence.
        EXPECT_EQ(read.error.find("<b>"), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find('\x1b'), std::string::npos);
    }
}

}  // namespace
}  // namespace game
