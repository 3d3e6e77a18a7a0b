#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The scrambling of every account-server body: byte i XOR key[i mod 16], the
// index starting at the low byte of the message id. The 4-byte frame length
// is never scrambled.
//
// The key is shared with the server and is a setting, never part of the
// build. It is read on the first connect attempt from
//   GAME_ACCOUNT_KEY       32 hexadecimal characters, or, when that is unset,
//   GAME_ACCOUNT_KEY_FILE  the path of a file holding them (blank lines and
//                          lines starting with '#' are skipped).
// A missing or malformed key fails the attempt with an error line.
class TEncryption {
public:
    static constexpr int length = 16;
    using Key = std::array<uint8_t, length>;

    // in place; XOR is its own inverse, so both are the same operation
    static std::span<uint8_t> Encrypt(std::span<uint8_t> bytes);
    static std::span<uint8_t> Decrypt(std::span<uint8_t> bytes);
    // A piece of a body that starts `offset` bytes into it, scrambled in
    // place with the key bytes those positions take: how a body laid out in
    // pieces (the send queue's chunks) is scrambled where it lies.
    static void EncryptAt(std::span<uint8_t> piece, size_t offset);
    // The same, copying from src as it goes: one pass over the bytes where
    // a copy followed by EncryptAt would take two.
    static void EncryptInto(std::span<uint8_t> piece, const uint8_t* src, size_t offset);
    static std::vector<uint8_t> EncryptString(std::string_view str);
    static std::string DecryptString(std::span<uint8_t> bytes);

    // key
    static bool HasKey() { return EncodeMachine().has_value(); }
    static void SetKey(const Key& key) { EncodeMachine() = key; }
    static void ClearKey() { EncodeMachine().reset(); }
    // Loads the key from the settings when none is set; the error text says
    // what is missing or wrong.
    static bool EnsureKey(std::string* error = nullptr);
    static std::optional<Key> ParseKey(std::string_view hex);

private:
    static std::optional<Key>& EncodeMachine();
};

}  // namespace game
