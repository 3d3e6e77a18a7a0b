#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "wire/net/CircularBuffer.h"

namespace game {

// A received frame length outside the accepted range: the stream is broken.
class PacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cuts frames (4-byte little-endian length, then that many body bytes) out of
// a receive buffer. The length is checked before anything is allocated for
// the body, so a hostile length costs nothing.
class PacketParser {
public:
    static constexpr int PACKET_SIZE_LENGTH = 4;
    static constexpr int MIN_PACKET_SIZE = 2;
    static constexpr int MAX_PACKET_SIZE = 0xFFFF0;  // 1048560

    enum class ParserState { PacketSize = 0, PacketBody = 1 };

    explicit PacketParser(CircularBuffer& buffer);

    // True when a complete body is ready. A length out of range throws
    // PacketError; the parser must then be Reset before it is used again.
    bool Parse();
    // The waiting body, still scrambled; valid until the next Parse or Reset.
    std::span<uint8_t> GetPacket();
    void Reset();
    // Reset, and the memory of the largest frame read so far given back.
    void Release();

    int packetSize = 0;
    ParserState state = ParserState::PacketSize;
    bool isOK = false;

private:
    CircularBuffer& buffer_;
    std::vector<uint8_t> memoryStream_;
};

}  // namespace game
