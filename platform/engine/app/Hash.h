#pragma once
// Message digests as upper-case hex text, the form the game compares and
// sends (table checksums, signatures, list fingerprints). Text is hashed as
// its UTF-8 bytes, exactly as given.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Hash {
public:
    static std::string Md5Hex(std::string_view text);  // 32 characters
    static std::string Md5Hex(std::span<const uint8_t> bytes);
    static std::string Sha1Hex(std::string_view text);  // 40 characters
    static std::string Sha1Hex(std::span<const uint8_t> bytes);
    static std::string Sha256Hex(std::string_view text);  // 64 characters
};

}  // namespace engine
