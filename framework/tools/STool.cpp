/*
 * Gathers static helpers for text, hashes, XML, random values, files, tables and dates on top of
 * private helpers in unnamed namespaces. Names relative to the data folder pass through
 * InDataFolder, while the full-path variants go straight to the disk. Text written whole starts
 * with a byte order mark, which reading strips again, so a round trip gives back the same text.
 * Dates are UTC moments in whole seconds, shifted by a zone to compare calendar days and weeks.
 * The random generator and the clock offset are shared by the whole process.
 */
#include "framework/tools/STool.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/AtomicFile.h"
#include "engine/app/Hash.h"
#include "engine/core/Utf8.h"
#include "engine/math/Random.h"
#include "framework/core/DLoger.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

engine::Xorshift128& NumRandom() {
    // One per process, like the clock it is seeded from. Seeded like the
    // original client: the complement of the low 32 bits of
    // the local time in 100-nanosecond ticks since year 1.
    static engine::Xorshift128 generator([] {
        const auto since1970 =
            duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch()).count();
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        // Unix time is moved to year 1 by adding the ticks between the two epochs, then to local
        // time by the zone's offset in seconds: UTC+8 adds 28,800 times 10,000,000 ticks.
        const int64_t ticks = since1970 + 621'355'968'000'000'000LL + int64_t(local.tm_gmtoff) * 10'000'000LL;
        return ~static_cast<uint32_t>(ticks);
    }());
    return generator;
}

// Works on the view alone: the result points into the caller's text and must not outlive it. Text
// made of blanks alone becomes empty.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A whole 32-bit integer with optional blanks and sign, as the original's
// integer parse accepts it.
std::optional<int32_t> ParseInt32(std::string_view s) {
    s = Trim(s);
    // from_chars takes a minus sign but no plus, so a plus is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both tests are needed: ec catches missing digits and overflow, such as 2147483648, while end
    // catches trailing text, as in "12a".
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Data-folder names come from code, but a name that climbs out of the folder
// is refused rather than trusted.
std::optional<fs::path> InDataFolder(std::string_view fileName) {
    const fs::path relative{std::string(fileName)};
    bool escapes = relative.is_absolute() || fileName.empty();
    // Compared part by part, so "a..b" is accepted and "a/../b" is refused although it would stay
    // inside.
    for (const auto& part : relative)
        if (part == "..") escapes = true;
    if (escapes) {
        DLoger::LError("数据文件名不可用：" + std::string(fileName));
        return std::nullopt;
    }
    return fs::path(STool::DataPath()) / relative;
}

std::string ReadWhole(const fs::path& path) {
    // Binary mode leaves line ends as they are; SplitLines looks for \r\n.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    std::string text = out.str();
    if (text.starts_with(kBom)) text.erase(0, kBom.size());
    return text;
}

bool WriteWithBom(const fs::path& path, std::string_view content) {
    std::error_code ec;
    // The error code keeps this call from throwing; the result of the write below decides what the
    // caller gets.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string bytes(kBom);
    bytes.append(content);
    return engine::AtomicFile::Write(path, bytes);
}

// Cuts at \r\n only, so a lone \n stays inside its line. Empty lines are dropped, so an index in
// the result is not a line number of the file: "a\r\n\r\nb" gives two entries.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find("\r\n", start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return lines;
}

// Unlike SplitLines this keeps empty cells, since a cell's place is its column: "a\t\tb" gives
// three cells, and an empty line gives one.
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return cells;
}

// civil fields of a moment, shifted by a zone
struct Civil {
    year_month_day ymd;
    weekday wd;
};

// Adds the zone and then reads the fields as if the sum were UTC: 20:00 on 31 March at zone 8
// falls on 1 April. The zone may be fractional; 5.5 hours become 19800 seconds.
Civil Shifted(DateTime utc, double timeZoneHours) {
    const auto shifted = utc + seconds(std::llround(timeZoneHours * 3600.0));
    // Rounding down rather than toward zero puts moments before 1970 on the right day as well.
    const sys_days day = floor<days>(shifted);
    return {year_month_day(day), weekday(day)};
}

// --- a small XML reader: enough for flat service replies ---------------------

bool IsNameStart(char c) {
    // Bytes of multi-byte UTF-8 characters pass as name characters without being decoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A recursive descent over one view with a single cursor, pos_. ReadFlat turns each child of the
// root into a pair of name and inner text, and Fail throws at the first thing that cannot be read.
// The text must outlive the reader, and a reader serves one ReadFlat, as pos_ is not reset. A
// child a holding 1 next to a self-closing b gives a = "1" and b = "".
class XmlReader {
public:
    explicit XmlReader(std::string_view text) : s_(text) {}

    std::map<std::string, std::string> ReadFlat() {
        SkipProlog();
        std::map<std::string, std::string> out;
        const std::string root = OpenTag();
        // A self-closing root has no end tag to look for, so the map is empty and only blanks,
        // comments and processing instructions may follow.
        if (selfClosed_) {
            SkipMisc();
            if (pos_ != s_.size()) Fail("content after the root element");
            return out;
        }
        for (;;) {
            ReadText(nullptr);  // text directly under the root is not a pair
            if (At("</")) break;
            const std::string name = OpenTag();
            std::string text;
            // OpenTag leaves selfClosed_ set for the element just opened, so it has to be read
            // before another OpenTag overwrites it.
            if (!selfClosed_) ReadElementBody(name, &text);
            // emplace does not replace, so a second element of the same name is an error rather
            // than a silent choice between two values.
            if (!out.emplace(name, std::move(text)).second) Fail("repeated element <" + name + ">");
        }
        CloseTag(root);
        SkipMisc();
        if (pos_ != s_.size()) Fail("content after the root element");
        return out;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument("XML: " + what + " at offset " + std::to_string(pos_));
    }
    bool At(std::string_view t) const { return s_.substr(pos_).starts_with(t); }
    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    void SkipPast(std::string_view end) {
        const size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) Fail("unterminated markup");
        pos_ = at + end.size();
    }
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (At("<!--")) SkipPast("-->");
            else if (At("<?")) SkipPast("?>");
            else return;
        }
    }
    void SkipProlog() {
        if (At(kBom)) pos_ += kBom.size();
        SkipMisc();
        if (At("<!DOCTYPE")) {
            SkipPast(">");
            SkipMisc();
        }
    }
    std::string Name() {
        if (pos_ >= s_.size() || !IsNameStart(s_[pos_])) Fail("expected a name");
        const size_t start = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    std::string OpenTag() {
        if (!At("<")) Fail("expected an element");
        ++pos_;
        std::string name = Name();
        for (;;) {  // attributes are read and dropped
            SkipSpace();
            if (At("/>")) {
                pos_ += 2;
                selfClosed_ = true;
                return name;
            }
            if (At(">")) {
                ++pos_;
                selfClosed_ = false;
                return name;
            }
            Name();
            SkipSpace();
            if (!At("=")) Fail("expected '=' in an attribute");
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("expected a quoted attribute value");
            const char quote = s_[pos_++];
            // The search is for the quote that opened the value, so "it's" in double quotes keeps
            // its apostrophe, and a '>' inside the value does not end the tag.
            const size_t end = s_.find(quote, pos_);
            if (end == std::string_view::npos) Fail("unterminated attribute value");
            pos_ = end + 1;
        }
    }
    void CloseTag(const std::string& name) {
        if (!At("</")) Fail("expected </" + name + ">");
        pos_ += 2;
        if (Name() != name) Fail("mismatched </" + name + ">");
        SkipSpace();
        if (!At(">")) Fail("expected '>'");
        ++pos_;
    }
    void Entity(std::string* out) {
        const size_t end = s_.find(';', pos_);
        // The distance counts from the ampersand, so at most 11 characters may stand between it
        // and the semicolon. The limit stops a stray ampersand from pairing with a semicolon far
        // away.
        if (end == std::string_view::npos || end - pos_ > 12) Fail("bad entity");
        const std::string_view ent = s_.substr(pos_ + 1, end - pos_ - 1);
        std::string value;
        if (ent == "lt") value = "<";
        else if (ent == "gt") value = ">";
        else if (ent == "amp") value = "&";
        else if (ent == "quot") value = "\"";
        else if (ent == "apos") value = "'";
        else if (ent.starts_with("#")) {
            const bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // Refuses zero, values past the last Unicode code point and the surrogate range, which
            // has no UTF-8 form. The references #65 and #x41 both give A.
            if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                Fail("bad character reference");
            engine::utf8::Append(value, static_cast<char32_t>(cp));
        } else {
            Fail("unknown entity");
        }
        // out is null where text is skipped; the entity has still been checked by then.
        if (out) *out += value;
        pos_ = end + 1;
    }
    // Character data up to the next tag; comments skipped, CDATA kept as is.
    void ReadText(std::string* out) {
        while (pos_ < s_.size()) {
            // CDATA and comments have to be tested before the plain '<' below, as they start with
            // the same character. The 9 is the length of the opening mark.
            if (At("<![CDATA[")) {
                const size_t start = pos_ + 9;
                const size_t end = s_.find("]]>", start);
                if (end == std::string_view::npos) Fail("unterminated CDATA");
                if (out) out->append(s_.substr(start, end - start));
                pos_ = end + 3;
            } else if (At("<!--")) {
                SkipPast("-->");
            } else if (At("<")) {
                return;
            } else if (s_[pos_] == '&') {
                Entity(out);
            } else {
                if (out) *out += s_[pos_];
                ++pos_;
            }
        }
        // Text may end only at a tag; running out of input means an end tag is missing.
        Fail("unexpected end of text");
    }
    // The element's inner text, nested elements included, then its end tag.
    void ReadElementBody(const std::string& name, std::string* text) {
        // Text of nested elements goes into the same string without their tags: an element holding
        // x, a child holding y, and then z gives "xyz". Each call consumes its own end tag.
        for (;;) {
            ReadText(text);
            if (At("</")) {
                CloseTag(name);
                return;
            }
            const std::string child = OpenTag();
            if (!selfClosed_) ReadElementBody(child, text);
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    bool selfClosed_ = false;
};

// Quotes stay as they are, since the values are written as element text and not into attributes.
std::string XmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

// One template serves the map, whose pairs come out sorted by key, and the vector, whose order is
// kept.
template <typename Pairs>
std::string PairsToXml(const Pairs& pairs) {
    std::string out = "<xml>";
    for (const auto& [key, value] : pairs) {
        bool valid = !key.empty() && IsNameStart(key.front());
        for (char c : key) valid = valid && IsNameChar(c);
        // Values are escaped, but a name has no escaped form, so a bad key throws instead of
        // giving unreadable XML.
        if (!valid) throw std::invalid_argument("XML: '" + key + "' is no element name");
        out += "\n  <" + key + ">" + XmlEscape(value) + "</" + key + ">";
    }
    out += pairs.empty() ? "</xml>" : "\n</xml>";
    return out;
}

}  // namespace

// --- text and bytes ----------------------------------------------------------

std::vector<uint8_t> STool::StringToBytes(std::string_view str) { return {str.begin(), str.end()}; }

std::string STool::BytesToString(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

nlohmann::ordered_json STool::BytesToJson(std::span<const uint8_t> bytes) {
    // ordered_json keeps the keys in the order of the input; malformed input throws the library's
    // parse error.
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
}

std::string STool::AddArrStrings(std::string s, const std::vector<std::string>& contents) {
    for (const auto& c : contents) {
        // No blank is written while the result is still empty: "" with "a" and "b" gives "a b".
        if (!s.empty()) s += ' ';
        s += c;
    }
    return s;
}

std::string STool::AddValue(std::string_view s, std::string_view v) {
    return s.empty() ? std::string(v) : std::string(s) + "\n" + std::string(v);
}

std::string STool::AddValueWin(std::string_view s, std::string_view v) {
    return s.empty() ? std::string(v) : std::string(s) + "\r\n" + std::string(v);
}

std::string STool::SurroundWith(std::string_view s, std::string_view content) {
    const std::string c(content);
    return "----" + c + "----\n" + std::string(s) + "\n----" + c + "结束----";
}

std::string STool::ConnectStringBy(const std::vector<std::string>& strs, std::string_view connectStr) {
    // There is no first element to start from, so an empty list throws; a list of one comes back
    // without the separator.
    if (strs.empty()) throw std::out_of_range("ConnectStringBy: empty list");
    std::string out = strs.front();
    for (size_t i = 1; i < strs.size(); ++i) {
        out += connectStr;
        out += strs[i];
    }
    return out;
}

std::string STool::StringRemoveLastEnter(std::string_view str) {
    // Takes off one line feed at most, and leaves a \r before it in place.
    if (str.ends_with('\n')) str.remove_suffix(1);
    return std::string(str);
}

// Without a colon the address is empty, while GetPort then reads the whole text as the port:
// "8080" gives "" here and 8080 there.
std::string STool::GetIP(std::string_view s) {
    const size_t colon = s.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(s.substr(0, colon));
}

int STool::GetPort(std::string_view s) {
    const size_t colon = s.find(':');
    // Text that ParseInt32 refuses gives 0, so 0 stands both for an unreadable port and for a
    // written 0.
    return ParseInt32(colon == std::string_view::npos ? s : s.substr(colon + 1)).value_or(0);
}

std::string STool::ThreadID() { return "线程ID：" + std::to_string(::gettid()); }

std::string STool::NoticeFileName(std::string_view language) {
    return "Notice//Notice_" + std::string(language) + ".txt";
}

// --- hashes and signatures ---------------------------------------------------

std::string STool::GetMD5(std::string_view str) { return engine::Hash::Md5Hex(str); }

std::string STool::GetSHA1(std::string_view str) { return engine::Hash::Sha1Hex(str); }

std::string STool::GetSign(const std::map<std::string, std::string>& dic, std::string_view secret,
                           std::string_view saveFile) {
    // The map yields its keys in sorted order, and the hash depends on that order. Pairs with
    // empty values are included. The pairs a=1 and b=2 are hashed as "a=1&b=2&key=" followed by
    // the secret.
    std::string text;
    for (const auto& [key, value] : dic) {
        if (!text.empty()) text += '&';
        text += key + "=" + value;
    }
    if (!saveFile.empty()) WriteTextFile(saveFile, text);  // the secret never reaches the file
    return GetMD5(text + "&key=" + std::string(secret));
}

std::string STool::DicToXMLString(const std::map<std::string, std::string>& dic) { return PairsToXml(dic); }

std::string STool::DicToXMLString(const std::vector<std::pair<std::string, std::string>>& dic) {
    return PairsToXml(dic);
}

std::map<std::string, std::string> STool::XMLToDic(std::string_view xml) { return XmlReader(xml).ReadFlat(); }

// --- random values -----------------------------------------------------------

int STool::RandomInt(int min, int max) {
    // An empty or reversed range gives min without a draw; otherwise max is excluded.
    if (max <= min) return min;
    // Widened to 64 bits first, since max - min can overflow an int, as it does for the full int
    // range.
    const uint64_t span = static_cast<uint64_t>(int64_t(max) - int64_t(min));
    // Dividing by 2 to the power of 32 keeps unit below 1, so the truncated product stays below
    // span: min 3, max 8 and a unit of 0.5 give 3 + 2 = 5.
    const double unit = NumRandom().NextUInt() / 4294967296.0;  // [0, 1)
    return static_cast<int>(int64_t(min) + static_cast<int64_t>(unit * static_cast<double>(span)));
}

float STool::RandomFloat(float min, float max) {
    const double unit = NumRandom().NextUInt() / 4294967296.0;
    // The range is computed in double, but the cast to float may round a value just under max up
    // to max itself.
    return static_cast<float>(unit * (double(max) - double(min)) + double(min));
}

std::string STool::RandomStr(int length, bool onlyUpcase) {
    const std::string_view alphabet = onlyUpcase ? codeStringUpcase : codeString;
    // RandomInt excludes its upper bound, so the alphabet's size can be passed as it is. A length
    // of zero or less gives an empty string.
    std::string out;
    for (int i = 0; i < length; ++i)
        out += alphabet[static_cast<size_t>(RandomInt(0, static_cast<int>(alphabet.size())))];
    return out;
}

// --- files -------------------------------------------------------------------

// Read afresh each time: the data folder is a setting (tests and the app set
// it), and a cached copy would outlive a change of it.
std::string STool::DataPath() { return engine::Application::persistentDataPath() + "/"; }

std::string STool::CurrentDirectory() { return fs::current_path().string(); }

std::string STool::PreviousDirectory(std::string_view path) {
    // Cuts at the last separator of either kind without touching the disk: "a/b/c" and "a/b/" both
    // give "a/b", and a path with no separator comes back whole.
    const size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(0, cut));
}

bool STool::FileExist(std::string_view fileName) {
    const auto path = InDataFolder(fileName);
    // With an error code a failed lookup counts as false instead of throwing; a folder of that
    // name gives false too.
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

std::string STool::ReadTextFile(std::string_view fName) {
    const auto path = InDataFolder(fName);
    if (!path) return {};
    std::error_code ec;
    // Reading changes the disk here: a missing file is created empty, along with its folders, and
    // the caller gets an empty text. A file that exists but cannot be opened makes ReadWhole
    // throw.
    if (!fs::exists(*path, ec)) {
        if (path->has_parent_path()) fs::create_directories(path->parent_path(), ec);
        std::ofstream(*path, std::ios::binary);
        return {};
    }
    return ReadWhole(*path);
}

// A missing file throws here, where ReadTextFile would create it.
std::string STool::ReadTextFullPath(std::string_view fullPath) { return ReadWhole(fs::path(std::string(fullPath))); }

bool STool::WriteTextFile(std::string_view fName, std::string_view content) {
    const auto path = InDataFolder(fName);
    return path && WriteWithBom(*path, content);
}

bool STool::WriteTextFileFullPath(std::string_view fullPath, std::string_view fName, std::string_view content) {
    std::error_code ec;
    fs::create_directories(fs::path(std::string(fullPath)), ec);
    // The two parts are simply joined, so fullPath has to end with a separator: "out" and "a.txt"
    // would give "outa.txt".
    return WriteWithBom(fs::path(std::string(fullPath) + std::string(fName)), content);
}

bool STool::WriteTextFileFullPath(std::string_view fullPathName, std::string_view content) {
    return WriteWithBom(fs::path(std::string(fullPathName)), content);
}

bool STool::AppendTextFile(std::string_view fName, std::string_view content) {
    const auto path = InDataFolder(fName);
    if (!path) return false;
    std::error_code ec;
    if (path->has_parent_path()) fs::create_directories(path->parent_path(), ec);
    // Appends in place and without a byte order mark, unlike WriteTextFile; append mode creates a
    // missing file.
    std::ofstream out(*path, std::ios::binary | std::ios::app);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

nlohmann::ordered_json STool::ReadTableFromTextFile(std::string_view fileName, std::string_view startKey,
                                                    std::string_view endKey) {
    return ReadTableFromTextFile(fileName, startKey, endKey, {});
}

nlohmann::ordered_json STool::ReadTableFromTextFile(std::string_view fileName, std::string_view startKey,
                                                    std::string_view endKey, const std::vector<std::string>& filters) {
    const std::vector<std::string> lines = SplitLines(ReadTextFile(fileName));
    // The fallback when no line contains startKey: the fifth non-empty line is then the header.
    size_t headerAt = 4;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(startKey) != std::string::npos) {
            headerAt = i;
            break;
        }
    }
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    if (headerAt >= lines.size()) return table;
    std::string header = lines[headerAt];
    if (!endKey.empty()) {
        const size_t at = header.find(endKey);
        // Columns after endKey are cut off. The header stays whole when endKey is absent from it
        // or already ends it.
        if (at != std::string::npos && at + endKey.size() < header.size()) header.resize(at + endKey.size());
    }
    const std::vector<std::string> columns = SplitTabs(header);
    for (size_t r = headerAt + 1; r < lines.size(); ++r) {
        const std::vector<std::string> cells = SplitTabs(lines[r]);
        // Checked against the cut header, so a row may be longer but not shorter. The row number
        // in the message counts non-empty lines from 0.
        if (cells.size() < columns.size())
            throw std::out_of_range("ReadTableFromTextFile: row " + std::to_string(r) +
                                    " has fewer cells than the header");
        // Column 0 holds the row's key, which becomes the first half of the entry names, so it is
        // not stored as an entry itself.
        for (size_t c = 1; c < columns.size(); ++c) {
            // An empty cell leaves no key at all, so a reader of the table has to expect missing
            // keys.
            if (cells[c].empty()) continue;
            if (std::find(filters.begin(), filters.end(), columns[c]) != filters.end()) continue;
            // The table is flat: row 7 with Tank in the column Name is stored as "7Name" = "Tank".
            // When a key repeats, the later row's value replaces the earlier one.
            table[cells[0] + columns[c]] = cells[c];
        }
    }
    return table;
}

// --- dates and versions ------------------------------------------------------

namespace {
// Seconds; read from the environment once, before the first use.
std::atomic<int64_t>& ClockOffsetSeconds() {
    static std::atomic<int64_t> offset = [] {
        const char* text = std::getenv(STool::kClockOffsetVariable);
        if (!text || !*text) return int64_t{0};
        int64_t value = 0;
        const char* end = text + std::strlen(text);
        const auto [at, error] = std::from_chars(text, end, value);
        // The whole text must be a number: "90" and "-90" are taken, while "90s" is logged and
        // counts as no shift.
        if (error != std::errc{} || at != end) {
            DLoger::LError(std::string(STool::kClockOffsetVariable) +
                           " is no whole number of seconds; the clock is not shifted");
            return int64_t{0};
        }
        return value;
    }();
    return offset;
}
}  // namespace

// The clock is cut to whole seconds before the offset is added. GetTimeStamp and the date checks
// called without nowUtc read this clock, so an offset moves them together.
DateTime STool::UtcNow() { return floor<seconds>(system_clock::now()) + ClockOffset(); }
void STool::SetClockOffset(seconds offset) { ClockOffsetSeconds() = offset.count(); }
seconds STool::ClockOffset() { return seconds(ClockOffsetSeconds().load()); }

std::string STool::ToMysqlTimeStr(DateTime dt) {
    const sys_days day = floor<days>(dt);
    const year_month_day ymd(day);
    // day is dt rounded down to midnight, so the difference lies between 0 and 86399 seconds and
    // splits into the time of day.
    const hh_mm_ss<seconds> hms(dt - day);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()));
    return buf;
}

// Reads from left to right with one cursor, pos, which both helpers below advance. The date comes
// year first, or month first with slashes; a time with optional seconds, fraction and AM or PM may
// follow, then an optional Z. Text left over at the end gives nullopt, as does a field out of
// range.
std::optional<DateTime> STool::TryToDateTime(std::string_view str) {
    const std::string_view s = Trim(str);
    size_t pos = 0;
    // Reads 1..maxDigits digits; returns the value and how many there were.
    auto number = [&](size_t maxDigits) -> std::optional<std::pair<int, size_t>> {
        size_t n = 0;
        int v = 0;
        // The digit limit also keeps v within an int, since callers ask for seven digits at most.
        while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
            v = v * 10 + (s[pos] - '0');
            ++pos;
            ++n;
        }
        if (n == 0) return std::nullopt;
        return std::pair{v, n};
    };
    auto take = [&](char c) {
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    const auto first = number(4);
    if (!first || pos >= s.size() || (s[pos] != '-' && s[pos] != '/')) return std::nullopt;
    const char sep = s[pos++];
    const auto second = number(2);
    // Both separators must be alike, so "2020-11/15" is refused.
    if (!second || !take(sep)) return std::nullopt;
    // Four digits are allowed because the third field is the year in the month-first form.
    const auto third = number(4);
    if (!third) return std::nullopt;
    int y = first->first, mo = second->first, d = third->first;
    if (sep == '/' && first->second <= 2 && third->second == 4) {  // "11/15/2020", month first
        y = third->first;
        mo = first->first;
        d = second->first;
    } else if (third->second > 2) {
        // Outside the month-first form the third field is a day, so "2020-11-0015" is refused.
        return std::nullopt;
    }
    int h = 0, mi = 0, sec = 0;
    if (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) {
        ++pos;
        const auto hh = number(2);
        if (!hh || !take(':')) return std::nullopt;
        const auto mm = number(2);
        if (!mm || mm->second != 2) return std::nullopt;
        h = hh->first;
        mi = mm->first;
        if (take(':')) {
            const auto ss = number(2);
            if (!ss || ss->second != 2) return std::nullopt;
            sec = ss->first;
            // A dot needs at least one digit after it; an eighth digit stays unread and fails the
            // check at the end.
            if (take('.') && !number(7)) return std::nullopt;  // fractions are dropped
        }
        const std::string_view rest = s.substr(pos);
        if (rest == " AM" || rest == " PM") {
            if (h < 1 || h > 12) return std::nullopt;
            // The modulo turns 12 into 0 first, so 12 AM becomes 0 and 12 PM becomes 12, while 3
            // PM becomes 15.
            h = h % 12 + (rest == " PM" ? 12 : 0);
            pos = s.size();
        }
    }
    // A trailing Z changes nothing, as the value is taken as UTC either way.
    take('Z');
    if (pos != s.size()) return std::nullopt;
    const year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
    // ok() refuses dates such as 30 February, which the digit counts above let through. A leap
    // second, written as 60, is refused too.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return DateTime(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(sec);
}

DateTime STool::ToDateTime(std::string_view str) {
    if (auto dt = TryToDateTime(str)) return *dt;
    throw std::invalid_argument("not a date: '" + std::string(str) + "'");
}

// Centuries count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool STool::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int STool::GetMonthDaysByYear(int month, int year) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12: return 31;
        case 2: return IsLeapYear(year) ? 29 : 28;
        // A month outside 1 to 12 lands here as well and gives 30.
        default: return 30;
    }
}

DateDifState STool::IsNewDate(DateTime lastUtcDate, double timeZone) {
    return IsNewDate(lastUtcDate, timeZone, UtcNow());
}

DateDifState STool::IsNewDate(DateTime lastUtcDate, double timeZone, DateTime nowUtc) {
    const year_month_day last = Shifted(lastUtcDate, timeZone).ymd;
    const year_month_day now = Shifted(nowUtc, timeZone).ymd;
    // The year is tested too because January is a smaller number than December: 31 December 2020
    // to 1 January 2021 gives NewMonth. This test comes first, since the day number can drop when
    // the month changes.
    if (now.month() > last.month() || now.year() > last.year()) return DateDifState::NewMonth;
    if (now.day() > last.day()) return DateDifState::NewDay;
    return DateDifState::None;
}

bool STool::IsNewWeek(DateTime lastUtcDate, double timeZone, int weekStartsOn) {
    return IsNewWeek(lastUtcDate, timeZone, weekStartsOn, UtcNow());
}

bool STool::IsNewWeek(DateTime lastUtcDate, double timeZone, int weekStartsOn, DateTime nowUtc) {
    auto weekStart = [&](DateTime utc) {
        const Civil c = Shifted(utc, timeZone);
        // Steps back to the first day of the week, with Sunday as 0: for a Wednesday, 3, and weeks
        // starting on Monday, 1, it goes back 2 days. Two moments share a week when these first
        // days are equal.
        return sys_days(c.ymd) - days(GetOffsetedDayofWeek(int(c.wd.c_encoding()), weekStartsOn));
    };
    // The test is for inequality, so a move back to an earlier week also counts as new.
    return weekStart(lastUtcDate) != weekStart(nowUtc);
}

// The second modulo lifts a negative remainder: Sunday, 0, with weeks starting on Monday, 1, gives
// -1 and then 6.
int STool::GetOffsetedDayofWeek(int dayOfWeek, int weekStartsOn) { return ((dayOfWeek - weekStartsOn) % 7 + 7) % 7; }

// Unix time in seconds, the clock offset included.
int64_t STool::GetTimeStamp() { return UtcNow().time_since_epoch().count(); }

int STool::VersionToInt(std::string_view v) {
    // "1.2.3" gives 10203 and "1.2" gives 10200: a missing or unreadable part counts as 0, and a
    // fourth part is ignored.
    int32_t parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3 && start <= v.size(); ++i) {
        const size_t dot = v.find('.', start);
        parts[i] = ParseInt32(v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start))
                       .value_or(0);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Parts of 100 and more run into the next place, unchecked, as they always
    // have; the arithmetic wraps instead of overflowing.
    const uint32_t sum = uint32_t(parts[0]) * 10000u + uint32_t(parts[1]) * 100u + uint32_t(parts[2]);
    return static_cast<int>(sum);
}

}  // namespace game
