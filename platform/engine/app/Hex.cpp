/*
 * Converts bytes to hex digits and back, two digits per byte with the high half first.
 */
#include "engine/app/Hex.h"

namespace engine {
namespace {
// -1 marks a character that is no hex digit; the decoder tests for it before combining.
int NibbleOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string HexEncode(std::span<const uint8_t> bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        // With lower-case digits 0xAF gives 'a' (10), then 'f' (15).
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

// One bad character discards the whole result. Empty text is valid and gives an empty vector.
std::optional<std::vector<uint8_t>> HexDecode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = NibbleOf(text[i]);
        const int lo = NibbleOf(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>((hi << 4) | lo));
    }
    return out;
}

}  // namespace engine
