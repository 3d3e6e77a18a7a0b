#pragma once
// The preferences file's format: one JSON document of typed values by key.
//
//   {"format": 1, "values": {
//       "NickName":     {"string": "坦克"},
//       "QualityLevel": {"int": 2},
//       "SoundVolume":  {"float": 0.5},
//       "ppw":          {"sealed": "01…"}}}
//
// A sealed value is the hex text of a SealedValue whose plaintext is the typed
// value's own JSON ({"string": "…"}), so even its type stays private. Floats
// that JSON cannot hold are the strings "NaN", "Infinity" and "-Infinity".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using PrefsValue = std::variant<int32_t, float, std::string>;

struct SealedText {
    std::string hex;
    bool operator==(const SealedText&) const = default;
};

// A value as it sits in the file: plain, or sealed and not yet opened.
using PrefsRecord = std::variant<int32_t, float, std::string, SealedText>;
using PrefsRecords = std::map<std::string, PrefsRecord, std::less<>>;

class PrefsFile {
public:
    static constexpr int FORMAT = 1;

    // Empty only when a key or text is not UTF-8 (the store refuses those).
    static std::optional<std::string> Encode(const PrefsRecords& records);

    struct Decoded {
        bool parsed = false;                // false: not a preferences document at all
        PrefsRecords records;               // every value that reads correctly
        std::vector<std::string> problems;  // one line per value dropped; never shows a value
    };
    static Decoded Decode(std::string_view text);

    // The plaintext of a sealed value, and back.
    static std::string EncodeValue(const PrefsValue& value);
    static std::optional<PrefsValue> DecodeValue(std::string_view text);

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsUtf8(std::string_view text);
};

}  // namespace engine
