/*
 * Builds JSON text by appending to one string, with a single flag, needComma_, deciding where
 * commas go. Values, names and opening braces pass through BeforeValue; opening an object or
 * writing a name then clears the flag, so what follows gets no comma. Nesting and the pairing of
 * names with values are not checked and are up to the caller. Strings go through AppendEscaped,
 * which checks UTF-8 one sequence at a time.
 */
#include "wire/net/ArgWriter.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {
// Length of the valid UTF-8 sequence starting at s[i], 0 when it is invalid
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) return 1;
    size_t len;
    uint32_t cp;
    // The lead byte gives the length and the top bits of the code point: E4 B8 AD starts with 4,
    // becomes 0x138, then 0x4E2D, and the length is 3.
    if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07;
    else return 0;
    // A sequence cut off by the end of the text is invalid; this check also keeps the loop below
    // inside s.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, so it is refused as overlong.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

void ArgWriter::AppendEscaped(std::string& out, std::string_view value) {
    out += '"';
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            default: break;
        }
        const size_t len = Utf8SequenceLength(value, i);
        // Only one byte is skipped, so scanning resumes at the next one: ED A0 80, an encoded
        // surrogate, becomes three U+FFFD.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(value, i, len);
            i += len;
        }
    }
    out += '"';
}

void ArgWriter::BeforeValue() {
    // In {"0":5,"1":true} the flag is false at the first name and true after 5, so the comma lands
    // before "1".
    if (needComma_) text_ += ',';
    needComma_ = true;
}

void ArgWriter::WriteStartObject() {
    BeforeValue();
    text_ += '{';
    needComma_ = false;
}

void ArgWriter::WriteEndObject() {
    text_ += '}';
    needComma_ = true;
}

void ArgWriter::WritePropertyName(std::string_view name) {
    BeforeValue();
    AppendEscaped(text_, name);
    text_ += ':';
    needComma_ = false;
}

void ArgWriter::WriteValue(int32_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void ArgWriter::WriteValue(uint32_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void ArgWriter::WriteValue(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void ArgWriter::WriteValue(float value) {
    BeforeValue();
    // JSON has no NaN or infinity; the server's writer sends them as text.
    if (std::isnan(value)) return void(text_ += "\"NaN\"");
    if (std::isinf(value)) return void(text_ += value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    // The shortest form of a float fits easily in 32 characters, so ec is not examined.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);  // shortest round-trip form
    std::string_view digits(buf, static_cast<size_t>(end - buf));
    text_ += digits;
    // A whole number still reads back as a float: 1 is written 1.0.
    if (digits.find_first_of(".eE") == std::string_view::npos) text_ += ".0";
}

void ArgWriter::WriteValue(std::string_view value) {
    BeforeValue();
    AppendEscaped(text_, value);
}

void ArgWriter::WriteNull() {
    BeforeValue();
    text_ += "null";
}

}  // namespace game
