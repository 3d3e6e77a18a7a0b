/*
 * Cuts frames out of the receive buffer in two states: Parse takes the length, then waits until
 * the whole body is queued and moves it into memoryStream_. While isOK is set, Parse takes nothing
 * further, so the caller alternates Parse and GetPacket until Parse returns false.
 */
#include "wire/net/PacketParser.h"

#include <string>

namespace game {

PacketParser::PacketParser(CircularBuffer& buffer) : buffer_(buffer) { memoryStream_.resize(PACKET_SIZE_LENGTH); }

bool PacketParser::Parse() {
    if (isOK) return true;  // the body has not been taken yet
    if (state == ParserState::PacketSize) {
        if (buffer_.Length() < PACKET_SIZE_LENGTH) return false;
        uint8_t len[PACKET_SIZE_LENGTH];
        buffer_.Read(len);
        packetSize = static_cast<int32_t>(static_cast<uint32_t>(len[0]) | static_cast<uint32_t>(len[1]) << 8 |
                                          static_cast<uint32_t>(len[2]) << 16 | static_cast<uint32_t>(len[3]) << 24);
        if (packetSize < MIN_PACKET_SIZE || packetSize > MAX_PACKET_SIZE)
            throw PacketError("recv packet size error, 可能是外网探测端口: " + std::to_string(packetSize));
        // The four length bytes are already consumed, so this state must outlast a return for lack
        // of data; otherwise the next call would read body bytes as a length.
        state = ParserState::PacketBody;
    }
    if (buffer_.Length() < packetSize) return false;  // resumes here on the next call
    memoryStream_.resize(static_cast<size_t>(packetSize));
    buffer_.Read(memoryStream_);
    isOK = true;
    state = ParserState::PacketSize;
    return true;
}

std::span<uint8_t> PacketParser::GetPacket() {
    isOK = false;
    return memoryStream_;
}

void PacketParser::Reset() {
    memoryStream_.resize(PACKET_SIZE_LENGTH);
    packetSize = 0;
    state = ParserState::PacketSize;
    isOK = false;
}

void PacketParser::Release() {
    // Shrinking to four bytes comes first, because resize alone keeps the capacity that
    // shrink_to_fit then asks to give back.
    Reset();
    memoryStream_.shrink_to_fit();
}

}  // namespace game
