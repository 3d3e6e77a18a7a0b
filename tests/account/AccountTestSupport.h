#pragma once
// Shared pieces of the account transport tests: a key of their own, a
// connection double that records what it would put on the wire, and a
// capture of the log lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account/local/PlatformVerifier.h"
#include "wire/net/BaseConn.h"
#include "wire/net/TEncryption.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "framework/core/DLoger.h"
#include "support/ScopedEnv.h"

namespace game::test {

using Bytes = std::vector<uint8_t>;

inline constexpr TEncryption::Key kTestKey = {0x5A, 0xC3, 0x17, 0x88, 0x21, 0x9E, 0x4B, 0xF0,
                                              0x36, 0x0D, 0xE7, 0x72, 0xB9, 0x64, 0x1F, 0xA5};
inline constexpr std::string_view kTestKeyHex = "5AC31788219E4BF0360DE772B9641FA5";

// The platform key the tests' platform stand-ins sign with, and a forger's.
inline constexpr LocalPlatformVerifier::Key kTestPlatformKey = {
    0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01,
    0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0x78, 0x89, 0x9A, 0xAB, 0xBC, 0xCD, 0xDE, 0xEF, 0x0F, 0x10};
inline constexpr LocalPlatformVerifier::Key kForgerKey = {0x42};

inline std::string PlatformKeyHex(const LocalPlatformVerifier::Key& key) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : key) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The proof a platform stand-in hands out for an account.
inline std::string Mint(int32_t socialType, std::string_view account,
                        const LocalPlatformVerifier::Key& key = kTestPlatformKey) {
    return LocalPlatformVerifier::Mint(key, socialType, account);
}

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A frame as the server writes it: the length in the clear, the body scrambled.
inline Bytes Frame(Bytes body) {
    TEncryption::Encrypt(body);
    const auto n = static_cast<uint32_t>(body.size());
    // Sized once: growing a four-byte vector by the body trips a false
    // array-bounds warning of g++ 12 when optimising.
    Bytes out(4 + body.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
    std::copy(body.begin(), body.end(), out.begin() + 4);
    return out;
}

// A length prefix alone, for lengths no body could have.
inline Bytes LengthPrefix(int32_t length) {
    const auto n = static_cast<uint32_t>(length);
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
            static_cast<uint8_t>(n >> 24)};
}

// Records the scrambled bodies a send would frame, and feeds received bodies.
class RecordingConn final : public BaseConn {
public:
    std::vector<Bytes> sent;

    std::string Address() const override { return "recording"; }
    void Connect(std::string_view, int) override {}
    void Disconnect() override {}
    void Feed(Bytes body) { OnReceive(body); }

protected:
    void SendRaw(std::span<const uint8_t> data) override { sent.emplace_back(data.begin(), data.end()); }
};

// Every log line (level and text) while it lives, kept off the console.
class LogCapture {
public:
    LogCapture() {
        engine::Debug::SetConsoleEnabled(false);
        sub_ = DLoger::onLog().Subscribe([this](LogLevel level, const std::string& text) {
            lines.push_back({text, level});
        });
    }
    ~LogCapture() { engine::Debug::SetConsoleEnabled(true); }

    struct Line {
        std::string text;
        LogLevel level;
    };
    std::vector<Line> lines;

    int Count(std::string_view part) const {
        int n = 0;
        for (const Line& l : lines) n += l.text.find(part) != std::string::npos;
        return n;
    }
    bool Contains(std::string_view part) const { return Count(part) > 0; }
    // Text of every line with the part, with its level.
    bool AllAt(std::string_view part, LogLevel level) const {
        for (const Line& l : lines)
            if (l.text.find(part) != std::string::npos && l.level != level) return false;
        return true;
    }

private:
    engine::Subscription sub_;
};

using testsupport::ScopedEnv;

}  // namespace game::test
