/*
 * Packs a message id and its text into one byte vector and splits such bytes again, handling the
 * id byte by byte so that the host's byte order does not matter.
 */
#include "wire/net/MsgBody.h"

#include <cstring>

namespace game {

std::vector<uint8_t> BuildBody(uint16_t msgType, std::string_view json) {
    std::vector<uint8_t> body(2 + json.size());
    body[0] = static_cast<uint8_t>(msgType & 0xFF);
    body[1] = static_cast<uint8_t>(msgType >> 8);
    if (!json.empty()) std::memcpy(body.data() + 2, json.data(), json.size());
    return body;
}

std::optional<MsgBody> ReadBody(std::span<const uint8_t> body) {
    if (body.size() < 2) return std::nullopt;
    MsgBody out;
    // Bytes 0x34 0x08 give 0x0834, which is 2100, MATCH_TEAM_REQUEST_MATCH.
    out.id = static_cast<uint16_t>(body[0] | body[1] << 8);
    out.text = std::string_view(reinterpret_cast<const char*>(body.data() + 2), body.size() - 2);
    return out;
}

}  // namespace game
