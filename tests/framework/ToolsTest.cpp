/*
 * Exercises the static STool helpers: dates, versions, addresses, hashes, text, random values, XML
 * and data files. Helpers that need no disk run as plain tests, while those that read or write run
 * under ToolsFiles, which points the application's data path at a temporary folder and clears it
 * afterwards. Where exact bytes matter, a file is read back through RawFile as well as through
 * STool's own reader. Bad input shows up in three ways, depending on the helper: an exception, a
 * false result, or an empty or zero value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/app/Application.h"
#include "framework/tools/STool.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using game::DateDifState;
using game::DateTime;
using game::STool;

namespace {

// A malformed literal throws, so a mistyped date in a case fails the test instead of being
// compared as some other time.
DateTime At(const char* text) { return STool::ToDateTime(text); }

// Binary mode and no decoding, so a byte order mark stays visible to the test. A file that cannot
// be opened reads as an empty string.
std::string RawFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each test gets its own data folder.
class ToolsFiles : public ::testing::Test {
protected:
    // The data path is set through a static call and shared by the whole process, so each test has
    // to set it again before touching a file.
    void SetUp() override { engine::Application::SetPersistentDataPath(dir_.path().string()); }
    // Runs while dir_ still exists, so the shared path stops naming the folder before its owner is
    // destroyed.
    void TearDown() override { engine::Application::SetPersistentDataPath(""); }
    testsupport::TempDir dir_;
};

}  // namespace

TEST(STool, IsNewDateJudgesDayAndMonthInThePlayersZone) {
    struct Case {
        const char* last;
        const char* now;
        double zone;
        DateDifState expected;
    };
    // The month test looks for a difference, not an increase, so December to January counts, and
    // so does a clock set back into another month. The day test counts only a move forward. Both
    // compare dates after the zone shift.
    const Case cases[] = {
        {"2024-12-31 10:00:00", "2025-01-01 10:00:00", 0, DateDifState::NewMonth},  // year turns, month number falls
        {"2024-03-10 10:00:00", "2024-03-11 09:00:00", 0, DateDifState::NewDay},
        {"2024-03-10 01:00:00", "2024-03-10 23:59:59", 0, DateDifState::None},
        {"2024-03-10 15:00:00", "2024-03-10 16:30:00", 8, DateDifState::NewDay},  // 23:00 and 00:30 at +8
        {"2024-03-10 15:00:00", "2024-03-10 16:30:00", 0, DateDifState::None},
        {"2024-03-11 00:30:00", "2024-03-10 23:00:00", -2, DateDifState::None},     // 22:30 and 21:00 at -2
        {"2024-03-12 08:00:00", "2024-03-11 08:00:00", 0, DateDifState::None},      // clock set back
        {"2024-01-20 08:00:00", "2023-12-31 08:00:00", 0, DateDifState::NewMonth},  // set back, month test holds
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT line, so the trace is what identifies the failing row.
        SCOPED_TRACE(std::string(c.last) + " -> " + c.now + " at " + std::to_string(c.zone));
        EXPECT_EQ(STool::IsNewDate(At(c.last), c.zone, At(c.now)), c.expected);
    }
}

// The third argument is the weekday on which a week starts, with 0 for Sunday. Two times fall in
// different weeks when the starts of their weeks differ, however few hours lie between them.
TEST(STool, IsNewWeekComparesTheWeekStartsInTheZone) {
    // 2024-03-10 is a Sunday.
    EXPECT_FALSE(STool::IsNewWeek(At("2024-03-11 10:00:00"), 0, 1, At("2024-03-17 10:00:00")));  // Mon..Sun
    // Midnight on Monday already belongs to the new week, so the boundary itself counts.
    EXPECT_TRUE(STool::IsNewWeek(At("2024-03-11 10:00:00"), 0, 1, At("2024-03-18 00:00:00")));
    EXPECT_TRUE(STool::IsNewWeek(At("2024-03-09 10:00:00"), 0, 0, At("2024-03-10 10:00:00")));  // Sunday starts
    EXPECT_TRUE(STool::IsNewWeek(At("2024-03-10 15:00:00"), 8, 1, At("2024-03-10 16:30:00")));  // Monday at +8
    // Days elapsed since the start of the week: Sunday (0) in a week starting on Monday (1) is (0
    // - 1 + 7) % 7 = 6, the last day.
    EXPECT_EQ(STool::GetOffsetedDayofWeek(0, 1), 6);
    EXPECT_EQ(STool::GetOffsetedDayofWeek(3, 1), 2);
}

TEST(STool, DatesRoundTripThroughThePlayerDocumentFormat) {
    EXPECT_EQ(STool::ToMysqlTimeStr(At("2024-02-29 07:05:09")), "2024-02-29 07:05:09");
    EXPECT_EQ(STool::ToMysqlTimeStr(At("0001-01-01 00:00:00")), "0001-01-01 00:00:00");
    EXPECT_EQ(STool::ToMysqlTimeStr(At("2024/3/5")), "2024-03-05 00:00:00");
    // The fraction of a second is dropped, not rounded, and the T and Z of the ISO form are
    // accepted.
    EXPECT_EQ(STool::ToMysqlTimeStr(At("2024-03-05T13:14:15.123Z")), "2024-03-05 13:14:15");
    EXPECT_EQ(STool::ToMysqlTimeStr(At("11/15/2020 1:09:20 PM")), "2020-11-15 13:09:20");
    // On the 12-hour clock 12 AM is hour 0, so it must not come out as noon.
    EXPECT_EQ(STool::ToMysqlTimeStr(At("1/2/2020 12:00:00 AM")), "2020-01-02 00:00:00");
    // Well-formed but impossible values are refused as firmly as plain words: 29 February in a
    // common year, month 13, hour 24, an hour of 13 with PM, and trailing text. The slash form
    // puts the month first, so 13/15/2020 has no valid month.
    for (const char* bad : {"", "yesterday", "2023-02-29", "2024-13-01", "2024-01-01 24:00:00", "2024-01-01 10:00 x",
                            "13/15/2020", "2024-1-123", "1/2/2020 13:00:00 PM"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(STool::TryToDateTime(bad));
        EXPECT_THROW(STool::ToDateTime(bad), std::invalid_argument);
    }
    EXPECT_EQ(STool::GetTimeStamp(), STool::UtcNow().time_since_epoch().count());
}

// A century year is a leap year only when 400 divides it, which separates 1900 from 2000. A month
// outside 1 to 12 does not throw but gets 30 days.
TEST(STool, MonthLengthsFollowTheGregorianRule) {
    EXPECT_EQ(STool::GetMonthDaysByYear(2, 1900), 28);
    EXPECT_EQ(STool::GetMonthDaysByYear(2, 2000), 29);
    EXPECT_EQ(STool::GetMonthDaysByYear(2, 2024), 29);
    EXPECT_EQ(STool::GetMonthDaysByYear(4, 2024), 30);
    EXPECT_EQ(STool::GetMonthDaysByYear(12, 2024), 31);
    EXPECT_EQ(STool::GetMonthDaysByYear(13, 2024), 30);
}

// The weights are 10000, 100 and 1, so 1.2.3 gives 10000 + 200 + 3 = 10203. Results order like
// versions only while the second and third parts stay below 100.
TEST(STool, VersionToIntWeighsTheThreeParts) {
    // Missing, empty or non-numeric parts count as 0, and a fourth part is ignored: a.2 gives 0 +
    // 2 * 100 = 200.
    const std::pair<const char*, int> cases[] = {
        {"1.2.3", 10203}, {"1", 10000}, {"a.2", 200}, {"2.10", 21000}, {"1.2.3.9", 10203}, {"", 0}, {"1..3", 10003},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(STool::VersionToInt(text), value) << text;
}

TEST(STool, AddressSplitsAtTheFirstColon) {
    EXPECT_EQ(STool::GetIP("10.0.0.1:7000"), "10.0.0.1");
    EXPECT_EQ(STool::GetPort("10.0.0.1:7000"), 7000);
    // Without a colon the two helpers differ: GetIP gives nothing, while GetPort tries the whole
    // text, which here is no number and so yields 0.
    EXPECT_EQ(STool::GetIP("10.0.0.1"), "");
    EXPECT_EQ(STool::GetPort("10.0.0.1"), 0);
    EXPECT_EQ(STool::GetPort("7001"), 7001);  // no colon: the whole text
    EXPECT_EQ(STool::GetPort("host:port"), 0);
    // The number does not fit a 32-bit int, and the result is 0, neither a wrapped value nor an
    // exception.
    EXPECT_EQ(STool::GetPort("host:99999999999"), 0);
}

// The comparison is case-sensitive, so lower-case digits would fail even with the right digest.
// GetSign is checked against this same MD5 form below.
TEST(STool, HashesAreUpperCaseHex) {
    EXPECT_EQ(STool::GetMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(STool::GetMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(STool::GetSHA1(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(STool, TextHelpers) {
    // Only one trailing newline is removed per call.
    EXPECT_EQ(STool::StringRemoveLastEnter("a\n\n"), "a\n");
    EXPECT_EQ(STool::StringRemoveLastEnter("a"), "a");
    EXPECT_EQ(STool::StringRemoveLastEnter(""), "");
    // An empty head adds no separator, so the result does not begin with a space.
    EXPECT_EQ(STool::AddArrStrings("", {"a", "b"}), "a b");
    EXPECT_EQ(STool::AddArrStrings("x", {"a"}), "x a");
    EXPECT_EQ(STool::AddValue("", "v"), "v");
    EXPECT_EQ(STool::AddValueWin("s", "v"), "s\r\nv");
    EXPECT_EQ(STool::SurroundWith("body", "T"), "----T----\nbody\n----T结束----");
    EXPECT_EQ(STool::ConnectStringBy({"a", "b", "c"}, ", "), "a, b, c");
    // Joining nothing is an error here, not an empty string.
    EXPECT_THROW(STool::ConnectStringBy({}, ","), std::out_of_range);
    EXPECT_EQ(STool::NoticeFileName("English"), "Notice//Notice_English.txt");
    EXPECT_TRUE(STool::ThreadID().starts_with("线程ID："));
    // Key order survives the parse: b still comes before a in the dump, where a sorting JSON type
    // would swap them.
    EXPECT_EQ(STool::BytesToJson(STool::StringToBytes(R"({"b":1,"a":2})")).dump(), R"({"b":1,"a":2})");
}

TEST(STool, RandomValuesStayInTheirRanges) {
    for (int i = 0; i < 200; ++i) {
        const std::string upper = STool::RandomStr(5, true);
        ASSERT_EQ(upper.size(), 5u);
        EXPECT_EQ(upper.find_first_not_of(STool::codeStringUpcase), std::string::npos) << upper;
        // The integer range is half open, so 4 itself is never drawn; the float range below may
        // include its upper end.
        const int r = STool::RandomInt(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
        const float f = STool::RandomFloat(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_EQ(STool::RandomStr(0, false), "");
    // A negative length is treated like zero.
    EXPECT_EQ(STool::RandomStr(-1, false), "");
}

TEST_F(ToolsFiles, SignatureHashesTheSortedPairsAndKeepsTheSecretOutOfTheFile) {
    const std::map<std::string, std::string> pairs = {{"nonce", "x1"}, {"appid", "wx"}, {"body", "cube"}};
    // Pairs are joined in key order, whatever order they were written in, and the secret goes last
    // as the key field. The hash covers that whole text, but the file checked next holds only the
    // part before the secret.
    EXPECT_EQ(STool::GetSign(pairs, "s3cret", "sign.txt"), STool::GetMD5("appid=wx&body=cube&nonce=x1&key=s3cret"));
    EXPECT_EQ(STool::ReadTextFile("sign.txt"), "appid=wx&body=cube&nonce=x1");
}

TEST(STool, XmlPairsRoundTripAndBadXmlIsRefused) {
    const std::map<std::string, std::string> pairs = {{"b", "1 < 2 & 3"}, {"a", "中文"}};
    const std::string xml = STool::DicToXMLString(pairs);
    EXPECT_EQ(xml, "<xml>\n  <a>中文</a>\n  <b>1 &lt; 2 &amp; 3</b>\n</xml>");
    EXPECT_EQ(STool::XMLToDic(xml), pairs);
    // The vector overload keeps the caller's order, so z stays ahead of a; the map overload above
    // writes sorted keys.
    EXPECT_EQ(STool::DicToXMLString(std::vector<std::pair<std::string, std::string>>{{"z", "1"}, {"a", "2"}}),
              "<xml>\n  <z>1</z>\n  <a>2</a>\n</xml>");

    // The reader skips the declaration and attributes, unwraps CDATA, and resolves numeric
    // references: 67 is the code of C, so the sign becomes ABC. An empty element still yields a
    // key, with an empty value.
    const auto reply = STool::XMLToDic(
        "<?xml version=\"1.0\"?><xml><return_code><![CDATA[SUCCESS]]></return_code>"
        "<sign attr='1'>AB&#67;</sign><empty/></xml>");
    EXPECT_EQ(reply, (std::map<std::string, std::string>{{"return_code", "SUCCESS"}, {"sign", "ABC"}, {"empty", ""}}));

    // In order: no text, an unclosed root, a repeated key, a mismatched closing tag, text after
    // the root, and an unknown entity.
    for (const char* bad : {"", "<xml>", "<xml><a>1</a><a>2</a></xml>", "<xml><a>1</b></xml>", "<xml></xml>junk",
                            "<xml><a>&bogus;</a></xml>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(STool::XMLToDic(bad), std::invalid_argument);
    }
}

TEST_F(ToolsFiles, TextFilesLiveInTheDataFolder) {
    EXPECT_EQ(STool::DataPath(), dir_.path().string() + "/");
    EXPECT_FALSE(STool::FileExist("a.txt"));
    // Reading has a side effect: a missing file is created, which the next check relies on.
    EXPECT_EQ(STool::ReadTextFile("a.txt"), "");  // created empty
    EXPECT_TRUE(STool::FileExist("a.txt"));

    ASSERT_TRUE(STool::WriteTextFile("sub/b.txt", "坦克"));
    // WriteTextFile creates the missing sub folder and puts the three-byte UTF-8 mark first;
    // ReadTextFile strips it again.
    EXPECT_EQ(RawFile(dir_.path() / "sub/b.txt"), "\xEF\xBB\xBF坦克");
    EXPECT_EQ(STool::ReadTextFile("sub/b.txt"), "坦克");

    ASSERT_TRUE(STool::AppendTextFile("log.txt", "one"));
    ASSERT_TRUE(STool::AppendTextFile("log.txt", "two"));
    // Appending adds neither a byte order mark nor a line break, so callers must supply their own
    // separators.
    EXPECT_EQ(RawFile(dir_.path() / "log.txt"), "onetwo");

    ASSERT_TRUE(STool::WriteTextFileFullPath(dir_.path().string() + "/full/", "c.txt", "c"));
    EXPECT_EQ(STool::ReadTextFullPath(dir_.path().string() + "/full/c.txt"), "c");
    EXPECT_EQ(STool::PreviousDirectory("a\\b\\c"), "a\\b");
}

TEST_F(ToolsFiles, NamesLeavingTheDataFolderAreRefused) {
    // Must exist before the refused calls, or their log lines would be missed.
    const testsupport::LogCapture log;
    EXPECT_FALSE(STool::WriteTextFile("../escape.txt", "x"));
    EXPECT_FALSE(STool::AppendTextFile("/tmp/escape.txt", "x"));
    // This name starts with an ordinary folder but resolves to ../escape.txt, so looking only at
    // its beginning would not be enough to refuse it.
    EXPECT_EQ(STool::ReadTextFile("a/../../escape.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escape.txt"));
    EXPECT_TRUE(log.Contains("数据文件名不可用：../escape.txt"));
}

TEST_F(ToolsFiles, TabTableBecomesOneFlatObject) {
    // The header is the line that holds the ID column, so the title and blank line before it are
    // skipped. Columns are read up to and including End, which leaves Extra out, and the empty
    // Note of E1 produces no key.
    dir_.Write("table.txt",
               "title\r\n\r\nID\tName\tHp\tNote\tEnd\tExtra\r\nE1\t小坦克\t100\t\tx\ty\r\nE2\tBig\t300\tn\tx\ty\r\n");
    const auto table = STool::ReadTableFromTextFile("table.txt", "ID", "End");
    // Each key is the row's ID followed by the column name, and numbers stay strings.
    EXPECT_EQ(table.dump(), nlohmann::ordered_json::parse(R"({"E1Name":"小坦克","E1Hp":"100","E1End":"x",
        "E2Name":"Big","E2Hp":"300","E2Note":"n","E2End":"x"})")
                                .dump());

    // The last argument lists columns to leave out; End still marks where reading stops although
    // it is itself omitted.
    const auto filtered = STool::ReadTableFromTextFile("table.txt", "ID", "End", {"Hp", "End"});
    EXPECT_EQ(filtered.dump(), R"({"E1Name":"小坦克","E2Name":"Big","E2Note":"n"})");

    dir_.Write("short.txt", "ID\tA\tB\r\nE1\t1\r\n");
    // The row has two cells under three headers, and the missing cell throws instead of being
    // taken as empty.
    EXPECT_THROW(STool::ReadTableFromTextFile("short.txt", "ID", ""), std::out_of_range);
}
