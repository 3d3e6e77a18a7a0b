/*
 * Turns a set of typed preference values into the text of one JSON document and back. Encode
 * writes each record through RecordJson, and Decode checks the outer document first, then passes
 * each member to RecordFromJson and drops those that fail. EncodeValue and DecodeValue use the
 * same two helpers for a single value, so a sealed plaintext has the same form as a plain entry.
 * Sealed values pass through as hex text; no key is used and nothing is opened here. The functions
 * keep no state between calls.
 */
#include "engine/app/PrefsFile.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/Hex.h"
#include "engine/app/OutsideJson.h"

namespace engine {
using nlohmann::json;

namespace {
constexpr const char* INT = "int";
constexpr const char* FLOAT = "float";
constexpr const char* STRING = "string";
constexpr const char* SEALED = "sealed";
// Format byte, nonce and tag of the smallest sealed value.
constexpr size_t MIN_SEALED_HEX = 2 * (1 + 12 + 16);

// JSON has no literal for NaN or the infinities, so they become strings. Widening to double is
// exact, so a finite float such as 0.1f reads back as the same float.
json FloatJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

// Takes the three special strings spelled exactly so, or a number. Integers count as numbers, so
// {"float": 1} reads as 1.0.
std::optional<float> FloatFromJson(const json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // The range is checked before the cast, because converting a double beyond float's range is
    // undefined. 1e39 is dropped rather than turned into infinity.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int32_t> IntFromJson(const json& j) {
    // The parser stores non-negative integers as unsigned, so this branch comes first. Read as
    // int64_t, 18446744073709551615 would wrap to -1 and pass the range check below; here it is
    // refused, as is 3000000000.
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(u);
    }
    // Negative integers arrive here. A number written with a fraction, such as 2.0, is not an
    // integer to the parser and is refused.
    if (!j.is_number_integer()) return std::nullopt;
    const auto i = j.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(i);
}

// Builds the one-member object that RecordFromJson accepts; the member's name carries the type, so
// 2 and 2.0f stay distinct as "int" and "float".
json RecordJson(const PrefsRecord& record) {
    json out = json::object();
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) out[INT] = v;
            else if constexpr (std::is_same_v<T, float>) out[FLOAT] = FloatJson(v);
            else if constexpr (std::is_same_v<T, std::string>) out[STRING] = v;
            else out[SEALED] = v.hex;
        },
        record);
    return out;
}

// Empty when the member is not exactly one typed value; sealed values only
// where allowed (never inside a sealed value).
std::optional<PrefsRecord> RecordFromJson(const json& j, bool allowSealed) {
    // The object test must come first: a bare number also has size 1, but asking its iterator for
    // a key throws.
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    const auto member = j.begin();
    const std::string& type = member.key();
    const json& value = member.value();
    if (type == INT) {
        if (auto i = IntFromJson(value)) return PrefsRecord(*i);
    } else if (type == FLOAT) {
        if (auto f = FloatFromJson(value)) return PrefsRecord(*f);
    } else if (type == STRING) {
        if (value.is_string()) return PrefsRecord(value.get<std::string>());
    } else if (type == SEALED && allowSealed) {
        if (value.is_string()) {
            const auto& hex = value.get_ref<const std::string&>();
            // Only the shape is checked: at least 58 hex digits, the size of a sealed empty text.
            // Whether it opens is not known until a key is applied.
            if (hex.size() >= MIN_SEALED_HEX && HexDecode(hex)) return PrefsRecord(SealedText{hex});
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> PrefsFile::Encode(const PrefsRecords& records) {
    json values = json::object();
    for (const auto& [key, record] : records) values[key] = RecordJson(record);
    json doc = json::object();
    doc["format"] = FORMAT;
    doc["values"] = std::move(values);
    try {
        // dump throws on text that is not UTF-8, in keys as well as values, so one bad string
        // makes the whole encoding fail instead of yielding a partial document.
        return doc.dump(1, '\t') + "\n";
    } catch (const json::exception&) {
        return std::nullopt;  // not UTF-8
    }
}

PrefsFile::Decoded PrefsFile::Decode(std::string_view text) {
    Decoded out;
    JsonFault fault;
    auto parsed = ParseOutsideJson<json>(text, &fault);
    if (!parsed) {
        // The position and kind only: the text near the fault may be a value.
        out.problems.push_back("not JSON (" + fault.Describe() + ")");
        return out;
    }
    json doc = std::move(*parsed);
    if (!doc.is_object()) {
        out.problems.push_back("not a JSON object");
        return out;
    }
    const auto format = doc.find("format");
    // The type is tested before the number is read, so "1" and 1.0 count as unknown formats too.
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != FORMAT) {
        out.problems.push_back("unknown format (expected \"format\": " + std::to_string(FORMAT) + ")");
        return out;
    }
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        out.problems.push_back("no \"values\" object");
        return out;
    }
    // From here on the document counts as parsed, even if entries are dropped. One bad entry costs
    // only itself, while the earlier returns leave records empty.
    out.parsed = true;
    for (const auto& [key, value] : values->items()) {
        if (auto record = RecordFromJson(value, true)) out.records.emplace(key, std::move(*record));
        else out.problems.push_back("the value of \"" + key + "\" is not a typed value");
    }
    return out;
}

std::string PrefsFile::EncodeValue(const PrefsValue& value) {
    // Each PrefsValue type is also a PrefsRecord type, so the value is rewrapped to share
    // RecordJson. The number 5 gives {"int":5}.
    const PrefsRecord record = std::visit([](const auto& v) { return PrefsRecord(v); }, value);
    // Texts given to the store were checked to be UTF-8, so this cannot throw.
    return RecordJson(record).dump();
}

std::optional<PrefsValue> PrefsFile::DecodeValue(std::string_view text) {
    const auto j = ParseOutsideJson<json>(text);
    if (!j) return std::nullopt;
    auto record = RecordFromJson(*j, false);
    if (!record) return std::nullopt;
    return std::visit(
        [](auto&& v) -> std::optional<PrefsValue> {
            using T = std::decay_t<decltype(v)>;
            // Sealed records were refused above, but the visitor must still compile for that type,
            // which PrefsValue cannot hold.
            if constexpr (std::is_same_v<T, SealedText>) return std::nullopt;
            else return PrefsValue(std::move(v));
        },
        std::move(*record));
}

// Reads the lead byte for the sequence length and the allowed range of the second byte, then
// checks the rest. For E5 9D A6 the length is 3, 9D lies in 80 to BF and so does A6, so i moves on
// by 3.
bool PrefsFile::IsUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII. ED must be
        // tested before the E1 to EF range, which contains it and would allow surrogates.
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) length = 3, lo = 0xA0;
        else if (c == 0xED) length = 3, hi = 0x9F;  // no surrogates
        else if (c >= 0xE1 && c <= 0xEF) length = 3;
        else if (c == 0xF0) length = 4, lo = 0x90;
        else if (c == 0xF4) length = 4, hi = 0x8F;  // nothing above U+10FFFF
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else return false;
        // A sequence cut off by the end of the text is refused before its later bytes are read; i
        // is below n, so the subtraction cannot wrap.
        if (n - i < length) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < lo || second > hi) return false;
        for (size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace engine
