#pragma once
// Hexadecimal text for byte strings: digests, key material and sealed values
// are kept and compared as hex so that they survive any text file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string HexEncode(std::span<const uint8_t> bytes, bool upperCase);

// Empty optional on an odd length or any character outside 0-9, a-f, A-F.
std::optional<std::vector<uint8_t>> HexDecode(std::string_view text);

}  // namespace engine
