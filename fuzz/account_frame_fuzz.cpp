// Arbitrary bytes as an account-server receive stream: the frame parser cuts
// them, each body is unscrambled and read back into id and text, and the
// text goes through the log masking. Nothing may crash or read past a bound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "wire/net/CircularBuffer.h"
#include "wire/net/CredentialMask.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/PacketParser.h"
#include "wire/net/TEncryption.h"
#include "framework/core/DLoger.h"

namespace {
// A key of this program only; the client reads its key from the settings.
constexpr game::TEncryption::Key kFuzzKey = {0x13, 0x57, 0x9B, 0xDF, 0x24, 0x68, 0xAC, 0xE0,
                                             0x31, 0x75, 0xB9, 0xFD, 0x42, 0x86, 0xCA, 0x0E};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        game::TEncryption::SetKey(kFuzzKey);
        game::DLoger::SetCurrentLevel(game::LogLevel::None);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;

    // The first byte picks the read sizes, so lengths and bodies split
    // across socket reads the way a real stream splits them.
    const size_t piece = 1 + data[0] % 64;
    std::span<const uint8_t> stream(data + 1, size - 1);

    game::CircularBuffer buffer;
    game::PacketParser parser(buffer);
    for (size_t at = 0; at < stream.size(); at += piece) {
        buffer.Write(stream.subspan(at, std::min(piece, stream.size() - at)));
        try {
            while (parser.Parse()) {
                std::span<uint8_t> body = parser.GetPacket();
                game::TEncryption::Decrypt(body);
                if (auto msg = game::ReadBody(body)) {
                    (void)game::Msg::Find(msg->id);
                    (void)game::MaskCredentials(msg->text);
                }
            }
        } catch (const game::PacketError&) {
            return 0;  // a broken stream ends the connection
        }
    }
    return 0;
}
