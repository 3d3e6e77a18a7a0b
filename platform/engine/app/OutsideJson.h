#pragma once
// Parsing JSON that comes from outside the program: files, frames, pushes,
// command-line values. Every such text goes through here so that it is held
// to one nesting limit and never throws: what the callers keep (documents of
// their own, merges, dumps) recurses per level, so a text nested deeper than
// the limit is refused while it is read. A fault is described by its kind and
// byte position only, because the parser's own message quotes the bytes it
// was reading and those may be a credential.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The deepest nesting of arrays and objects accepted from outside.
inline constexpr size_t MAX_JSON_DEPTH = 512;

struct JsonFault {
    enum class Kind { Syntax, NumberOutOfRange, TooDeep, Other };
    Kind kind = Kind::Other;
    size_t byte = 0;  // 1-based position of the fault, 0 when unknown

    // "syntax error at byte 12" and the like: safe to log.
    std::string Describe() const;
};

// The byte (1-based) at which the text first nests deeper than maxDepth, or 0.
size_t JsonDepthFault(std::string_view text, size_t maxDepth = MAX_JSON_DEPTH);

// The fault of a parser exception, by kind and position.
JsonFault JsonFaultOf(const nlohmann::json::exception& e);

// Parses outside text into Json (nlohmann::json or ordered_json); nullopt
// with the fault filled in when it is no JSON, holds a number out of range
// or nests too deep.
template <typename Json>
std::optional<Json> ParseOutsideJson(std::string_view text, JsonFault* fault = nullptr) {
    if (const size_t at = JsonDepthFault(text)) {
        if (fault) *fault = {JsonFault::Kind::TooDeep, at};
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (fault) *fault = JsonFaultOf(e);
        return std::nullopt;
    }
}

}  // namespace engine
