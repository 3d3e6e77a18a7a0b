#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The compact JSON writer of message arguments. Strings are escaped only
// where JSON needs it (quote, backslash, \b \t \n \f \r); every other
// character, Chinese text and other control characters included, is written
// as itself, the way the server's own writer does. Invalid UTF-8 becomes
// U+FFFD so the server's parser never sees a broken sequence.
class ArgWriter {
public:
    void WriteStartObject();
    void WriteEndObject();
    void WritePropertyName(std::string_view name);
    void WriteValue(int32_t value);
    void WriteValue(uint32_t value);
    void WriteValue(bool value);
    void WriteValue(float value);
    void WriteValue(std::string_view value);
    void WriteNull();

    const std::string& text() const { return text_; }
    std::string TakeText() { return std::move(text_); }

    static void AppendEscaped(std::string& out, std::string_view value);

private:
    void BeforeValue();

    std::string text_;
    bool needComma_ = false;
};

}  // namespace game
