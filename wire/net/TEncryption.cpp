/*
 * Scrambles and restores message bytes by XOR with a 16-byte key held in one process-wide slot,
 * and fills that slot from the environment. EncryptInto does the XOR and the other scrambling
 * calls end up in it, differing in where the bytes come from and where they go. EnsureKey finds
 * the key text, ParseKey turns it into bytes and SetKey stores it. The key has to be in place
 * before a body is processed, because without one the bytes pass through unchanged.
 */
#include "wire/net/TEncryption.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace game {

namespace {
constexpr const char* kKeyVar = "GAME_ACCOUNT_KEY";
constexpr const char* kKeyFileVar = "GAME_ACCOUNT_KEY_FILE";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}
}  // namespace

// Returned by reference, so HasKey, SetKey and ClearKey all act on this one slot; it is built on
// first use, which makes it usable from other static initialisers.
std::optional<TEncryption::Key>& TEncryption::EncodeMachine() {
    static std::optional<Key> key;
    return key;
}

std::span<uint8_t> TEncryption::Encrypt(std::span<uint8_t> bytes) {
    EncryptAt(bytes, 0);
    return bytes;
}

void TEncryption::EncryptAt(std::span<uint8_t> piece, size_t offset) { EncryptInto(piece, piece.data(), offset); }

void TEncryption::EncryptInto(std::span<uint8_t> piece, const uint8_t* src, size_t offset) {
    // Without a key no connection can stand, so nothing scrambled this way
    // ever reaches the wire.
    const auto& key = EncodeMachine();
    uint8_t* p = piece.data();
    const size_t size = piece.size();
    if (!key) {
        if (src != p && size > 0) std::memmove(p, src, size);
        return;
    }
    // The key turned to the piece's first position, as two words: the
    // pattern repeats every key length, so whole blocks take two XORs.
    uint8_t turned[length];
    // With offset 20, turned[0] is key[4] and turned[12] wraps round to key[0].
    for (size_t k = 0; k < length; ++k) turned[k] = (*key)[(offset + k) % length];
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, turned, 8);
    std::memcpy(&high, turned + 8, 8);
    size_t i = 0;
    for (; i + length <= size; i += length) {
        uint64_t a = 0;
        uint64_t b = 0;
        // Both words are read before either is written, so src may be the piece itself. The same
        // byte order is used for key and data, so the result does not depend on the machine's
        // endianness.
        std::memcpy(&a, src + i, 8);
        std::memcpy(&b, src + i + 8, 8);
        a ^= low;
        b ^= high;
        std::memcpy(p + i, &a, 8);
        std::memcpy(p + i + 8, &b, 8);
    }
    // Here i is a multiple of 16, so the tail starts again at turned[0]: of 37 bytes, the last 5
    // use turned[0] to turned[4].
    for (size_t k = 0; i < size; ++i, ++k) p[i] = static_cast<uint8_t>(src[i] ^ turned[k]);
}

std::span<uint8_t> TEncryption::Decrypt(std::span<uint8_t> bytes) { return Encrypt(bytes); }

std::vector<uint8_t> TEncryption::EncryptString(std::string_view str) {
    std::vector<uint8_t> bytes(str.begin(), str.end());
    Encrypt(bytes);
    return bytes;
}

std::string TEncryption::DecryptString(std::span<uint8_t> bytes) {
    Decrypt(bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<TEncryption::Key> TEncryption::ParseKey(std::string_view hex) {
    hex = Trim(hex);
    if (hex.size() != 2 * length) return std::nullopt;
    Key key{};
    for (int i = 0; i < length; ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "a7" gives 10 << 4 | 7, which is 167.
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return key;
}

bool TEncryption::EnsureKey(std::string* error) {
    // A key already set wins; the environment is not read again until ClearKey.
    if (HasKey()) return true;
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    // An empty variable counts as unset, but a malformed one fails here without trying the file.
    if (const char* hex = std::getenv(kKeyVar); hex && *hex) {
        auto key = ParseKey(hex);
        if (!key) return fail(std::string("环境变量") + kKeyVar + "不是32位十六进制密钥");
        SetKey(*key);
        return true;
    }
    const char* path = std::getenv(kKeyFileVar);
    if (!path || !*path) return fail(std::string("未配置通信密钥：请设置") + kKeyVar + "或" + kKeyFileVar);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("无法读取密钥文件：") + path);
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        // The first line that is neither blank nor a comment decides the outcome; later lines are
        // not read.
        if (text.empty() || text.front() == '#') continue;
        auto key = ParseKey(text);
        if (!key) return fail(std::string("密钥文件内容不是32位十六进制密钥：") + path);
        SetKey(*key);
        return true;
    }
    return fail(std::string("密钥文件为空：") + path);
}

}  // namespace game
