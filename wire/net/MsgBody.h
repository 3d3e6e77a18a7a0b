#pragma once
// The body of an account-server frame, before scrambling: the message id as
// two little-endian bytes, then the UTF-8 argument text (nothing at all for a
// message without arguments).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace game {

struct MsgBody {
    uint16_t id = 0;
    std::string_view text;  // views the bytes it was read from
};

// One allocation of the final size: 2 + the byte count of the text.
std::vector<uint8_t> BuildBody(uint16_t msgType, std::string_view json);

// Empty for a body shorter than the id.
std::optional<MsgBody> ReadBody(std::span<const uint8_t> body);

}  // namespace game
