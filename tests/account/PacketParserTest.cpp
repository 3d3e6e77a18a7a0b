/*
 * Feeds length-prefixed frames into a CircularBuffer and checks what PacketParser cuts out of it.
 * Bytes go in through buffer.Write, Parse reports whether a whole body is ready, and GetPacket
 * takes it. Parser and buffer both carry state between calls, so a test that loops over cases
 * resets the two together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/net/CircularBuffer.h"
#include "wire/net/PacketParser.h"
#include "tests/account/AccountTestSupport.h"

namespace game {
namespace {

using test::Bytes;
using test::Concat;
using test::LengthPrefix;

// Frames without scrambling: the parser only cuts.
Bytes Plain(Bytes body) { return Concat({LengthPrefix(static_cast<int32_t>(body.size())), body}); }

class PacketParserTest : public ::testing::Test {
protected:
    // Declared before the parser, which is constructed from it.
    CircularBuffer buffer;
    PacketParser parser{buffer};

    // Takes every body that is complete so far. The loop ends only because GetPacket releases the
    // packet: until then Parse keeps answering true.
    std::vector<Bytes> Drain() {
        std::vector<Bytes> out;
        while (parser.Parse()) {
            auto body = parser.GetPacket();
            out.emplace_back(body.begin(), body.end());
        }
        return out;
    }
};

TEST_F(PacketParserTest, TwoFramesInOneReadAreBothCut) {
    buffer.Write(Concat({Plain({0x3C, 0x00}), Plain({0x2D, 0x01, 'x'})}));
    EXPECT_EQ(Drain(), (std::vector<Bytes>{{0x3C, 0x00}, {0x2D, 0x01, 'x'}}));
}

TEST_F(PacketParserTest, LengthAndBodySplitAtEveryByteArriveWhole) {
    const Bytes stream = Concat({Plain({0x3C, 0x00}), Plain(test::ToBytes("\x2D\x01{\"0\":true}"))});
    // The parser is drained between the two writes, so it has to stop at each possible point and
    // resume there. The second body is two id bytes and the ten characters of {"0":true}, hence
    // 12.
    for (size_t split = 1; split < stream.size(); ++split) {
        SCOPED_TRACE(split);
        buffer.Reset();
        parser.Reset();
        buffer.Write(std::span(stream).first(split));
        std::vector<Bytes> got = Drain();
        buffer.Write(std::span(stream).subspan(split));
        for (Bytes& b : Drain()) got.push_back(std::move(b));
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], Bytes({0x3C, 0x00}));
        EXPECT_EQ(got[1].size(), 12u);
    }
}

TEST_F(PacketParserTest, FrameAcrossTwoChunksArrivesIntact) {
    // Writing and reading ChunkSize - 10 bytes moves the position to 10 bytes before the chunk's
    // end, so the 500-byte body cannot fit in the rest.
    buffer.Write(Bytes(CircularBuffer::ChunkSize - 10, 0));  // a filler to push the frame across
    Bytes filler(CircularBuffer::ChunkSize - 10);
    buffer.Read(filler);
    Bytes body(500);
    // The values wrap after 255, so bytes lost or swapped at the chunk border show up in the
    // comparison.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i);
    buffer.Write(Plain(body));
    EXPECT_EQ(buffer.chunkCount(), 2);
    EXPECT_EQ(Drain(), std::vector<Bytes>{body});
}

TEST_F(PacketParserTest, LengthOutsideTwoToMaxBreaksTheStreamBeforeAllocating) {
    for (int32_t length : {0, 1, -1, PacketParser::MAX_PACKET_SIZE + 1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(length);
        buffer.Reset();
        parser.Reset();
        // Only the length is written. A parser that accepted it would return and reach
        // ADD_FAILURE, so the throw must come from the length alone.
        buffer.Write(LengthPrefix(length));
        try {
            parser.Parse();
            ADD_FAILURE() << "accepted";
        } catch (const PacketError& e) {
            EXPECT_EQ(std::string(e.what()), "recv packet size error, 可能是外网探测端口: " + std::to_string(length));
        }
    }
}

TEST_F(PacketParserTest, SmallestAndLargestBodiesPass) {
    for (int32_t length : {PacketParser::MIN_PACKET_SIZE, PacketParser::MAX_PACKET_SIZE}) {
        SCOPED_TRACE(length);
        buffer.Reset();
        parser.Reset();
        buffer.Write(Plain(Bytes(static_cast<size_t>(length), 0xAB)));
        ASSERT_TRUE(parser.Parse());
        EXPECT_EQ(parser.GetPacket().size(), static_cast<size_t>(length));
        // The frame was consumed exactly: no byte is left over that could start another.
        EXPECT_FALSE(parser.Parse());
    }
}

TEST_F(PacketParserTest, PartialBodyWaitsWithTheLengthKept) {
    buffer.Write(Concat({LengthPrefix(5), {1, 2}}));
    // Two of five body bytes are there. The length has already left the buffer, so the parser must
    // remember it for the next call.
    EXPECT_FALSE(parser.Parse());
    EXPECT_EQ(parser.state, PacketParser::ParserState::PacketBody);
    EXPECT_EQ(parser.packetSize, 5);
    buffer.Write(Bytes{3, 4, 5});
    ASSERT_TRUE(parser.Parse());
    EXPECT_TRUE(parser.Parse());  // not taken yet
    const auto body = parser.GetPacket();
    EXPECT_EQ(Bytes(body.begin(), body.end()), Bytes({1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace game
