/*
 * Seals and opens one value with OpenSSL's AES-256-GCM. Seal lays out the format byte, nonce,
 * ciphertext and tag in a single string, and Open takes the same layout apart and returns the text
 * once the tag matches. Both must be given the same key and context. A failed step yields an empty
 * result that does not say which step failed.
 */
#include "engine/app/SealedValue.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace engine {
namespace {
constexpr unsigned char FORMAT = 1;
constexpr size_t NONCE_SIZE = 12;
constexpr size_t TAG_SIZE = 16;
// Sealing adds 29 bytes, so a 5-byte text becomes 34.
constexpr size_t OVERHEAD = 1 + NONCE_SIZE + TAG_SIZE;

// Frees the context on every path out, including the early returns after a failed step.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }
}  // namespace

std::optional<std::string> SealedValue::Seal(const DeviceKey::Bytes& key, std::string_view context,
                                             std::string_view plaintext) {
    // OpenSSL takes lengths as int, so larger sizes are refused before the casts below could cut
    // them short.
    if (plaintext.size() > INT_MAX - OVERHEAD || context.size() > INT_MAX) return std::nullopt;
    std::string out(OVERHEAD + plaintext.size(), '\0');
    out[0] = static_cast<char>(FORMAT);
    // These pointers lead into out, which must not be resized while they are in use.
    unsigned char* nonce = Bytes(out) + 1;
    unsigned char* cipher = nonce + NONCE_SIZE;
    unsigned char* tag = cipher + plaintext.size();
    // GCM must not use a nonce twice under one key, so without random bytes nothing is sealed.
    if (RAND_bytes(nonce, NONCE_SIZE) != 1) return std::nullopt;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // The cipher is chosen first, then the nonce length, and only then are key and nonce given,
    // since the length decides how the nonce is read.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) != 1)
        return std::nullopt;
    // A null output buffer marks the input as authenticated only: the context affects the tag but
    // is not stored.
    if (!context.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, Bytes(context), static_cast<int>(context.size())) != 1)
        return std::nullopt;
    if (EVP_EncryptUpdate(ctx.get(), cipher, &length, Bytes(plaintext), static_cast<int>(plaintext.size())) != 1)
        return std::nullopt;
    int tail = 0;
    // The tag exists only after the final step. GCM adds no padding, so the two lengths must sum
    // to the plaintext's size.
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + length, &tail) != 1 ||
        static_cast<size_t>(length + tail) != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_SIZE, tag) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> SealedValue::Open(const DeviceKey::Bytes& key, std::string_view context,
                                             std::string_view sealed) {
    // The minimum size also keeps the subtraction below from wrapping; exactly 29 bytes is a
    // sealed empty text.
    if (sealed.size() < OVERHEAD || sealed.size() > INT_MAX || context.size() > INT_MAX ||
        static_cast<unsigned char>(sealed[0]) != FORMAT)
        return std::nullopt;
    const unsigned char* nonce = Bytes(sealed) + 1;
    const unsigned char* cipher = nonce + NONCE_SIZE;
    const size_t cipherSize = sealed.size() - OVERHEAD;
    // Copied because the control call takes a non-const pointer, while the input is read-only.
    unsigned char tag[TAG_SIZE];
    std::copy(cipher + cipherSize, cipher + cipherSize + TAG_SIZE, tag);

    std::string plain(cipherSize, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) != 1)
        return std::nullopt;
    if (!context.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, Bytes(context), static_cast<int>(context.size())) != 1)
        return std::nullopt;
    // This already writes decrypted bytes that are not yet verified, so plain must not be used
    // before the final step. The expected tag has to be set by then.
    if (EVP_DecryptUpdate(ctx.get(), Bytes(plain), &length, cipher, static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_SIZE, tag) != 1)
        return std::nullopt;
    int tail = 0;
    // The tag is checked here: nothing of the value is returned before it passes.
    if (EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + length, &tail) != 1 ||
        static_cast<size_t>(length + tail) != cipherSize)
        return std::nullopt;
    return plain;
}

}  // namespace engine
