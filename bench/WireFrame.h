#pragma once
// A frame as the account wire carries it, built the plain way (the length,
// then the scrambled body) for benchmarks that feed or compare against the
// send path: the reference bytes, not the path under measurement.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"

namespace benchsupport {

inline std::vector<uint8_t> ScrambledFrame(uint16_t id, std::string_view text) {
    std::vector<uint8_t> body = game::BuildBody(id, text);
    game::TEncryption::Encrypt(body);
    const auto n = static_cast<uint32_t>(body.size());
    std::vector<uint8_t> frame(4 + body.size());
    for (size_t i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(n >> (8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

}  // namespace benchsupport
