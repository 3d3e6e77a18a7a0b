#include "engine/app/Hash.h"

#include <openssl/evp.h>

#include "engine/app/Hex.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {
std::string DigestHex(const EVP_MD* md, const void* data, size_t size, std::string_view name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A digest can only fail when the crypto library refuses the algorithm
    // (a FIPS-only configuration); the caller then gets an empty text.
    if (md == nullptr || EVP_Digest(data, size, digest, &length, md, nullptr) != 1) {
        Debug::LogError(std::string("Hash: ") + std::string(name) + " digest is not available");
        return {};
    }
    return HexEncode(std::span<const uint8_t>(digest, length), true);
}
}  // namespace

std::string Hash::Md5Hex(std::string_view text) { return DigestHex(EVP_md5(), text.data(), text.size(), "MD5"); }
std::string Hash::Md5Hex(std::span<const uint8_t> bytes) {
    return DigestHex(EVP_md5(), bytes.data(), bytes.size(), "MD5");
}
std::string Hash::Sha1Hex(std::string_view text) { return DigestHex(EVP_sha1(), text.data(), text.size(), "SHA-1"); }
std::string Hash::Sha1Hex(std::span<const uint8_t> bytes) {
    return DigestHex(EVP_sha1(), bytes.data(), bytes.size(), "SHA-1");
}
std::string Hash::Sha256Hex(std::string_view text) {
    return DigestHex(EVP_sha256(), text.data(), text.size(), "SHA-256");
}

}  // namespace engine
