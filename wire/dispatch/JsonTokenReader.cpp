/*
 * Splits JSON text into tokens with a small state machine. Next looks at one character after the
 * spaces and lets expect_ decide what may stand there, while inObject_ records the open containers
 * so that a close or comma is judged against the innermost one. Scalars go to the Read helpers,
 * which start at pos_ and leave it just past what they consumed. AfterValue must follow each
 * finished value or closed container, as it sets the next expectation. Every format error leaves
 * through Fail as an exception.
 */
#include "wire/dispatch/JsonTokenReader.h"

#include <charconv>
#include <limits>

#include "engine/core/Utf8.h"

namespace game {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool JsonTokenReader::Read(JsonToken& token) { return Next(token, false); }

bool JsonTokenReader::ReadValue(JsonToken& token) { return Next(token, true); }

bool JsonTokenReader::Next(JsonToken& token, bool wholeStructures) {
    // Clears the caller's previous token, so fields the new type does not set hold their defaults;
    // the "false" literal relies on this.
    token = JsonToken{};
    for (;;) {
        SkipSpaces();
        // Running out of text gives false whatever was expected, even inside an open container.
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        switch (expect_) {
            case Expect::Done: Fail("JSON文本结束后还有内容");
            case Expect::CommaOrEnd: {
                // back() has an element here: AfterValue chooses CommaOrEnd only while a container
                // is open.
                const bool object = inObject_.back();
                if (c == ',') {
                    ++pos_;
                    // A comma yields no token, so the loop goes round again. Expecting Name or
                    // Value, not the OrEnd forms, rejects trailing commas such as [1,] and
                    // {"a":1,}.
                    expect_ = object ? Expect::Name : Expect::Value;
                    continue;
                }
                if (c != (object ? '}' : ']')) Fail("此处应为逗号或结束括号");
                ++pos_;
                token.type = object ? JsonTokenType::EndObject : JsonTokenType::EndArray;
                inObject_.pop_back();
                AfterValue();
                return true;
            }
            case Expect::NameOrEnd:
                if (c == '}') {
                    ++pos_;
                    token.type = JsonTokenType::EndObject;
                    inObject_.pop_back();
                    AfterValue();
                    return true;
                }
                [[fallthrough]];
            case Expect::Name:
                if (c != '"') Fail("此处应为属性名");
                token.type = JsonTokenType::PropertyName;
                token.text = ReadString();
                SkipSpaces();
                // The colon is consumed together with the name, so the next call starts directly
                // at the value.
                if (pos_ >= text_.size() || text_[pos_] != ':') Fail("属性名后应为冒号");
                ++pos_;
                expect_ = Expect::Value;
                return true;
            case Expect::ValueOrEnd:
                if (c == ']') {
                    ++pos_;
                    token.type = JsonTokenType::EndArray;
                    inObject_.pop_back();
                    AfterValue();
                    return true;
                }
                [[fallthrough]];
            case Expect::Value:
                if (c == '{' || c == '[') {
                    if (wholeStructures) {
                        // Walks the structure token by token, which checks its syntax, then copies
                        // the raw slice. For [1,[2]] from depth 0 the stack size goes 1, 1, 2, 2,
                        // 1, 0, and the slice is all 7 characters. The closing token has already
                        // called AfterValue.
                        const size_t start = pos_;
                        const size_t depth = inObject_.size();
                        JsonToken inner;
                        Next(inner, false);
                        while (inObject_.size() > depth)
                            if (!Next(inner, false)) Fail("JSON文本意外结束");
                        token = JsonToken{};
                        token.type = JsonTokenType::Document;
                        token.text = std::string(text_.substr(start, pos_ - start));
                        return true;
                    }
                    // Tested before the push, so 512 containers may be open at once and the 513th
                    // fails.
                    if (inObject_.size() >= MAX_DEPTH) Fail("JSON嵌套过深");
                    ++pos_;
                    inObject_.push_back(c == '{');
                    token.type = c == '{' ? JsonTokenType::StartObject : JsonTokenType::StartArray;
                    expect_ = c == '{' ? Expect::NameOrEnd : Expect::ValueOrEnd;
                    return true;
                }
                ReadScalar(token);
                AfterValue();
                return true;
        }
    }
}

void JsonTokenReader::ReadScalar(JsonToken& token) {
    const char c = text_[pos_];
    if (c == '"') {
        token.type = JsonTokenType::String;
        token.text = ReadString();
    } else if (c == '-' || IsDigit(c)) {
        ReadNumber(token);
    } else if (c == 't') {
        ReadLiteral("true");
        token.type = JsonTokenType::Boolean;
        token.boolean = true;
    } else if (c == 'f') {
        ReadLiteral("false");
        token.type = JsonTokenType::Boolean;
    } else if (c == 'n') {
        ReadLiteral("null");
        token.type = JsonTokenType::Null;
    } else {
        Fail("无法识别的值");
    }
}

std::string JsonTokenReader::ReadString() {
    std::string out;
    ++pos_;  // the opening quote
    for (;;) {
        if (pos_ >= text_.size()) Fail("字符串没有结束");
        const char c = text_[pos_++];
        if (c == '"') return out;
        if (c != '\\') {
            // Bytes outside escapes are copied unchanged, so multi-byte UTF-8 passes through
            // without being validated.
            out += c;
            continue;
        }
        if (pos_ >= text_.size()) Fail("字符串没有结束");
        const char e = text_[pos_++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto unit = [this]() -> uint32_t {
                    if (pos_ + 4 > text_.size()) Fail("\\u转义不完整");
                    uint32_t v = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = HexDigit(text_[pos_ + static_cast<size_t>(i)]);
                        if (d < 0) Fail("\\u转义不是十六进制");
                        v = v * 16 + static_cast<uint32_t>(d);
                    }
                    pos_ += 4;
                    return v;
                };
                uint32_t cp = unit();
                if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
                    const size_t mark = pos_;
                    pos_ += 2;
                    const uint32_t low = unit();
                    if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else pos_ = mark;  // not a pair: the high half stands alone
                }
                // An unpaired surrogate has no valid UTF-8 form, so U+FFFD takes its place.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                engine::utf8::Append(out, static_cast<char32_t>(cp));
                break;
            }
            default: Fail("无效的转义字符");
        }
    }
}

void JsonTokenReader::ReadNumber(JsonToken& token) {
    const size_t start = pos_;
    auto digits = [this] {
        const size_t from = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        return pos_ > from;
    };
    if (text_[pos_] == '-') ++pos_;
    // A leading zero stands alone: for 012 the number ends after 0, and the next call fails on the
    // 1. A lone minus fails in digits().
    if (pos_ < text_.size() && text_[pos_] == '0') ++pos_;
    else if (!digits()) Fail("数字格式错误");
    bool integral = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        integral = false;
        if (!digits()) Fail("数字格式错误");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        integral = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        if (!digits()) Fail("数字格式错误");
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // 2147483647 becomes Int32 and 2147483648 Int64. An integer beyond 64 bits, such as
    // 9223372036854775808, makes from_chars report an error and falls through to Double, which may
    // lose digits.
    if (integral) {
        int64_t v = 0;
        const auto r = std::from_chars(first, last, v);
        if (r.ec == std::errc()) {
            token.integer = v;
            token.type = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()
                             ? JsonTokenType::Int32
                             : JsonTokenType::Int64;
            return;
        }
    }
    double d = 0;
    const auto r = std::from_chars(first, last, d);
    // Syntax was checked above, so what fails here is magnitude, for example 1e400.
    if (r.ec != std::errc()) Fail("数值超出范围");
    token.type = JsonTokenType::Double;
    token.number = d;
}

void JsonTokenReader::ReadLiteral(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal instead of reading
    // past it.
    if (text_.substr(pos_, word.size()) != word) Fail("无法识别的值");
    pos_ += word.size();
}

// With no container open the single top-level value is finished, and anything but spaces after it
// fails on the next call.
void JsonTokenReader::AfterValue() { expect_ = inObject_.empty() ? Expect::Done : Expect::CommaOrEnd; }

void JsonTokenReader::SkipSpaces() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
        ++pos_;
    }
}

void JsonTokenReader::Fail(std::string_view what) const {
    // The position is a zero-based byte offset where reading stopped, which can lie just past the
    // offending character, as with a bad escape.
    throw JsonReadError("JSON文本格式错误：" + std::string(what) + "，位置：" + std::to_string(pos_));
}

}  // namespace game
