#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Malformed JSON text met by the token reader; what() says what and where.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class JsonTokenType {
    None,
    StartObject,
    EndObject,
    StartArray,
    EndArray,
    PropertyName,
    String,
    Int32,   // an integral number that fits 32 bits
    Int64,   // an integral number that needs more
    Double,  // a number with a fraction or an exponent, or too large for 64 bits
    Boolean,
    Null,
    Document,  // a whole object or array, read by ReadValue
};

struct JsonToken {
    JsonTokenType type = JsonTokenType::None;
    std::string text;  // PropertyName and String decoded; Document the raw JSON text
    int64_t integer = 0;
    double number = 0;
    bool boolean = false;
};

// A forward-only reader over JSON text: one token per call, no document
// built. Only what has been read is checked, so text after the last token a
// caller asks for is never looked at. Strings may hold raw control
// characters, since the server's writer leaves them unescaped.
class JsonTokenReader {
public:
    static constexpr size_t MAX_DEPTH = 512;

    explicit JsonTokenReader(std::string_view text) : text_(text) {}

    // False at the end of the text. Throws JsonReadError on malformed text.
    bool Read(JsonToken& token);
    // As Read, except that an object or array in a value position comes back
    // whole, as one Document token.
    bool ReadValue(JsonToken& token);

    size_t position() const { return pos_; }

private:
    enum class Expect { Value, NameOrEnd, Name, ValueOrEnd, CommaOrEnd, Done };

    bool Next(JsonToken& token, bool wholeStructures);
    void ReadScalar(JsonToken& token);
    std::string ReadString();
    void ReadNumber(JsonToken& token);
    void ReadLiteral(std::string_view word);
    void AfterValue();
    void SkipSpaces();
    [[noreturn]] void Fail(std::string_view what) const;

    std::string_view text_;
    size_t pos_ = 0;
    std::vector<bool> inObject_;  // open containers, innermost last
    Expect expect_ = Expect::Value;
};

}  // namespace game
