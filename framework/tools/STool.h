#pragma once
// The framework's static utilities for text, bytes, hashes, random values,
// files in the data folder, calendar dates and version numbers. No game
// knowledge lives here: the account client splits gate addresses and hashes
// table texts with it, the player record writes its dates with it, the daily
// and monthly refreshes ask it whether a day or month has turned, and the app
// controller turns its version into a comparable number.
//
// Main thread only: the random operations share one generator.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// A moment in UTC, to the second: the precision of the player document's
// "yyyy-MM-dd HH:mm:ss" dates, and wide enough for the year-1 minimum date.
using DateTime = std::chrono::sys_seconds;

enum class DateDifState : int32_t {
    None = 0,
    NewDay = 1,
    NewMonth = 2,
};

class STool {
public:
    STool() = delete;

    static constexpr int int32Size = 4;
    static constexpr int ushortSize = 2;
    static constexpr std::string_view codeString = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view codeStringUpcase = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    // text and bytes
    static std::vector<uint8_t> StringToBytes(std::string_view str);
    static std::string BytesToString(std::span<const uint8_t> bytes);
    // Throws nlohmann::json::parse_error on text that is no JSON.
    static nlohmann::ordered_json BytesToJson(std::span<const uint8_t> bytes);
    static std::string AddArrStrings(std::string s, const std::vector<std::string>& contents);
    static std::string AddValue(std::string_view s, std::string_view v);
    static std::string AddValueWin(std::string_view s, std::string_view v);
    static std::string SurroundWith(std::string_view s, std::string_view content);
    // Throws std::out_of_range on an empty list.
    static std::string ConnectStringBy(const std::vector<std::string>& strs, std::string_view connectStr);
    static std::string StringRemoveLastEnter(std::string_view str);
    static std::string GetIP(std::string_view s);
    static int GetPort(std::string_view s);
    static std::string ThreadID();
    static std::string NoticeFileName(std::string_view language);

    // hashes and signatures, as upper-case hex
    static std::string GetMD5(std::string_view str);
    static std::string GetSHA1(std::string_view str);
    // Keys are signed in ordinal order, as the payment services expect.
    static std::string GetSign(const std::map<std::string, std::string>& dic, std::string_view secret,
                               std::string_view saveFile);
    static std::string DicToXMLString(const std::map<std::string, std::string>& dic);
    // In the given order.
    static std::string DicToXMLString(const std::vector<std::pair<std::string, std::string>>& dic);
    // Throws std::invalid_argument on malformed XML or a repeated element name.
    static std::map<std::string, std::string> XMLToDic(std::string_view xml);

    // random values
    static int RandomInt(int min, int max);  // min <= value < max
    static float RandomFloat(float min, float max);
    static std::string RandomStr(int length, bool onlyUpcase);

    // files; names are relative to the data folder and may not leave it (an
    // absolute name or a ".." part is refused with an error line)
    static std::string DataPath();  // the data folder with a trailing "/"
    static std::string CurrentDirectory();
    static std::string PreviousDirectory(std::string_view path);
    static bool FileExist(std::string_view fileName);
    // A missing file is created empty first. A leading byte-order mark is skipped.
    static std::string ReadTextFile(std::string_view fName);
    static std::string ReadTextFullPath(std::string_view fullPath);
    // Replaces the file atomically, byte-order mark first.
    static bool WriteTextFile(std::string_view fName, std::string_view content);
    static bool WriteTextFileFullPath(std::string_view fullPath, std::string_view fName, std::string_view content);
    static bool WriteTextFileFullPath(std::string_view fullPathName, std::string_view content);
    // Appends without a byte-order mark, creating the file when missing.
    static bool AppendTextFile(std::string_view fName, std::string_view content);
    // A tab-separated table as one flat object: row key + column name -> cell.
    // Throws std::out_of_range on a row shorter than the header.
    static nlohmann::ordered_json ReadTableFromTextFile(std::string_view fileName, std::string_view startKey,
                                                        std::string_view endKey);
    static nlohmann::ordered_json ReadTableFromTextFile(std::string_view fileName, std::string_view startKey,
                                                        std::string_view endKey,
                                                        const std::vector<std::string>& filters);

    // dates and versions
    // The wall clock plus the process's test offset.
    static DateTime UtcNow();
    // For tests only: shifts the process's clock by whole seconds, so a test
    // can play a later day. The environment variable named by
    // kClockOffsetVariable gives the start value (tests that run whole
    // programs set it); 0 without it. The account server judges every claim
    // by its own clock, so a shifted client gains nothing.
    static constexpr const char* kClockOffsetVariable = "GAME_TEST_CLOCK_OFFSET";
    static void SetClockOffset(std::chrono::seconds offset);
    static std::chrono::seconds ClockOffset();
    static std::string ToMysqlTimeStr(DateTime dt);
    // Accepts "yyyy-MM-dd[ HH:mm[:ss[.fff]]]" (or "/" between the date parts,
    // "T" before the time, a trailing "Z") and the month-first
    // "M/d/yyyy h:mm:ss AM"; throws std::invalid_argument otherwise.
    static DateTime ToDateTime(std::string_view str);
    static std::optional<DateTime> TryToDateTime(std::string_view str);
    static bool IsLeapYear(int year);
    static int GetMonthDaysByYear(int month, int year);
    // timeZone in hours; both dates are judged in that zone
    static DateDifState IsNewDate(DateTime lastUtcDate, double timeZone);
    static DateDifState IsNewDate(DateTime lastUtcDate, double timeZone, DateTime nowUtc);
    // days of week: Sunday 0 to Saturday 6
    static bool IsNewWeek(DateTime lastUtcDate, double timeZone, int weekStartsOn);
    static bool IsNewWeek(DateTime lastUtcDate, double timeZone, int weekStartsOn, DateTime nowUtc);
    static int GetOffsetedDayofWeek(int dayOfWeek, int weekStartsOn);
    static int64_t GetTimeStamp();
    static int VersionToInt(std::string_view v);
};

}  // namespace game
