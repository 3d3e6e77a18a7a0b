/*
 * Checks login proofs of the form "account.signature" against a keyed hash. FromSetting reads the
 * key from the environment or a key file and builds the verifier; Mint and AccountOf both go
 * through Signature, so a proof made with one key and social type is accepted only under the same
 * pair.
 */
#include "account/local/PlatformVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/app/Hex.h"

namespace game {
namespace {

std::string Signature(const LocalPlatformVerifier::Key& key, int32_t socialType, std::string_view account) {
    // The social type is part of the signed text: account "bob" signs as "1:bob" under type 1 and
    // "2:bob" under type 2, so a proof cannot move between platforms.
    const std::string message = std::to_string(socialType) + ":" + std::string(account);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length))
        return {};
    return engine::HexEncode(std::span<const uint8_t>(mac, length), false);
}

// Trailing line ends and spaces are dropped, leading ones are not; the remaining 64 digits must
// decode to exactly 32 bytes.
std::optional<LocalPlatformVerifier::Key> ParseKey(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    if (text.size() != 64) return std::nullopt;
    const auto bytes = engine::HexDecode(text);
    if (!bytes || bytes->size() != 32) return std::nullopt;
    LocalPlatformVerifier::Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

}  // namespace

std::unique_ptr<LocalPlatformVerifier> LocalPlatformVerifier::FromSetting(std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return std::unique_ptr<LocalPlatformVerifier>();
    };
    // A non-empty variable decides alone: when it is malformed the call fails and the key file is
    // not tried.
    if (const char* hex = std::getenv(kKeyVar); hex && *hex) {
        const auto key = ParseKey(hex);
        if (!key) return fail(std::string(kKeyVar) + " is not 64 hexadecimal characters");
        return std::make_unique<LocalPlatformVerifier>(*key);
    }
    const char* path = std::getenv(kKeyFileVar);
    // Neither setting is present: the error text is emptied, which tells this case from an
    // unusable key.
    if (!path || !*path) return fail({});
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return fail(std::string("cannot read the platform key file ") + path);
    const auto key = ParseKey(line);
    if (!key) return fail(std::string("the platform key file holds no 64 hexadecimal characters: ") + path);
    return std::make_unique<LocalPlatformVerifier>(*key);
}

std::string LocalPlatformVerifier::Mint(const Key& key, int32_t socialType, std::string_view account) {
    return std::string(account) + "." + Signature(key, socialType, account);
}

std::optional<std::string> LocalPlatformVerifier::AccountOf(int32_t socialType, std::string_view proof) const {
    if (proof.size() > kMaxProofLength) return std::nullopt;
    // The last dot splits the proof, since an account may hold dots but a hex signature cannot:
    // "a.b.<hex>" gives "a.b". The dot's index is also the account's length, so 0 means an empty
    // account.
    const size_t dot = proof.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot > kMaxAccountLength) return std::nullopt;
    const std::string_view account = proof.substr(0, dot);
    const std::string_view given = proof.substr(dot + 1);
    const std::string expected = Signature(key_, socialType, account);
    // An empty expected value means the HMAC failed and must not match an empty signature. The
    // sizes must agree first because CRYPTO_memcmp reads that many bytes from both sides, in a
    // time that does not depend on where they differ.
    if (expected.empty() || given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    return std::string(account);
}

}  // namespace game
