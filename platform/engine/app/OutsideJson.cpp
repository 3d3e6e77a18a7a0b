#include "engine/app/OutsideJson.h"

namespace engine {

std::string JsonFault::Describe() const {
    std::string what;
    switch (kind) {
        case Kind::Syntax: what = "syntax error"; break;
        case Kind::NumberOutOfRange: what = "number out of range"; break;
        case Kind::TooDeep: what = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels"; break;
        case Kind::Other: what = "unreadable JSON"; break;
    }
    if (byte > 0) what += " at byte " + std::to_string(byte);
    return what;
}

size_t JsonDepthFault(std::string_view text, size_t maxDepth) {
    // Brackets inside strings do not nest; anything else malformed is left
    // to the parser, so counting need not be exact on invalid text.
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

JsonFault JsonFaultOf(const nlohmann::json::exception& e) {
    if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e)) return {JsonFault::Kind::Syntax, p->byte};
    // 406: a number the parser cannot hold (1e999).
    if (e.id == 406) return {JsonFault::Kind::NumberOutOfRange, 0};
    return {JsonFault::Kind::Other, 0};
}

}  // namespace engine
