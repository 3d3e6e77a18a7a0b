/*
 * Pins the byte format that NetworkWriter produces and NetworkReader accepts, by comparing buffers
 * with literal bytes and by reading them back. The data holds no type tags, so reads must follow
 * the order of the writes, and data that is too short or out of range ends in ReadError. Records
 * go through a pair of functions registered for their type. The last tests cover the writer's
 * storage: reuse through a pool, growth, patching, truncation, and taking over and handing back a
 * caller's array.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "netcode/codec/NetworkCodecs.h"
#include "netcode/codec/NetworkWriterPool.h"

using netcode::NetworkReader;
using netcode::NetworkWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// A fresh writer for each call, so the result starts at offset 0 and holds nothing from an earlier
// case.
Bytes Written(const std::function<void(NetworkWriter&)>& write) {
    NetworkWriter w;
    write(w);
    return w.ToArray();
}

struct PrimitiveCase {
    const char* name;
    std::function<void(NetworkWriter&)> write;
    Bytes bytes;
};

}  // namespace

TEST(NetworkWriter, PrimitivesAreLittleEndianWithoutPadding) {
    // Absence is marked in two ways. Strings (2-byte prefix) and byte blocks (4-byte prefix) send
    // length + 1, so "ab" gives 3, empty gives 1 and none gives 0. Arrays send the plain count, so
    // empty gives 0 and none needs -1, which is FF FF FF FF.
    const PrimitiveCase cases[] = {
        {"bool true", [](NetworkWriter& w) { w.WriteBool(true); }, {0x01}},
        {"bool false", [](NetworkWriter& w) { w.WriteBool(false); }, {0x00}},
        {"byte", [](NetworkWriter& w) { w.WriteByte(0xAB); }, {0xAB}},
        {"u16", [](NetworkWriter& w) { w.WriteUShort(0x1234); }, {0x34, 0x12}},
        {"char16 '1'", [](NetworkWriter& w) { w.WriteChar(u'1'); }, {0x31, 0x00}},
        {"i32 -2", [](NetworkWriter& w) { w.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"u32", [](NetworkWriter& w) { w.WriteUInt(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"u64",
         [](NetworkWriter& w) { w.WriteULong(0x0102030405060708ull); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"float 1", [](NetworkWriter& w) { w.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"vector3 (1,2,3)",
         [](NetworkWriter& w) {
             // Floats go out as IEEE 754 singles, low byte first: 1.0 is 0x3F800000, 2.0 is
             // 0x40000000 and 3.0 is 0x40400000.
             w.WriteVector3({1, 2, 3});
         },
         {0x00, 0x00, 0x80, 0x3F,    // x 1
          0x00, 0x00, 0x00, 0x40,    // y 2
          0x00, 0x00, 0x40, 0x40}},  // z 3
        {"quaternion identity",
         [](NetworkWriter& w) { w.WriteQuaternion(engine::Quaternion::identity); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                                    // x, y, z 0
          0x00, 0x00, 0x80, 0x3F}},                                                              // w 1
        {"string ab", [](NetworkWriter& w) { w.WriteString("ab"); }, {0x03, 0x00, 0x61, 0x62}},  // n + 1 = 3
        {"empty string", [](NetworkWriter& w) { w.WriteString(""); }, {0x01, 0x00}},
        {"no string", [](NetworkWriter& w) { w.WriteNullableString(std::nullopt); }, {0x00, 0x00}},
        {"bytes AA", [](NetworkWriter& w) { w.WriteBytesAndSize(Bytes{0xAA}); }, {0x02, 0x00, 0x00, 0x00, 0xAA}},
        {"empty bytes", [](NetworkWriter& w) { w.WriteBytesAndSize(Bytes{}); }, {0x01, 0x00, 0x00, 0x00}},
        {"no bytes", [](NetworkWriter& w) { w.WriteNullableBytesAndSize(std::nullopt); }, {0x00, 0x00, 0x00, 0x00}},
        {"int array {5}",
         [](NetworkWriter& w) { w.Write(std::vector<int32_t>{5}); },
         {0x01, 0x00, 0x00, 0x00,    // count 1
          0x05, 0x00, 0x00, 0x00}},  // 5
        {"empty array", [](NetworkWriter& w) { w.Write(std::vector<int32_t>{}); }, {0x00, 0x00, 0x00, 0x00}},
        {"no array",
         [](NetworkWriter& w) { w.Write(std::optional<std::vector<int32_t>>{}); },
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"no object reference", [](NetworkWriter& w) { w.WriteNetworkIdentity(nullptr); }, {0x00, 0x00, 0x00, 0x00}},
        {"no behaviour reference",
         [](NetworkWriter& w) { w.WriteNetworkBehaviour(nullptr); },
         {0x00, 0x00, 0x00, 0x00}},
        {"behaviour reference",
         [](NetworkWriter& w) {
             // The index byte follows only a real reference. The null one above is four zero bytes
             // and nothing more, so a reader has to look at the net id before it reads on.
             w.Write(netcode::NetworkBehaviourRef{7, 2});
         },
         {0x07, 0x00, 0x00, 0x00,  // net id 7
          0x02}},                  // component index 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write), c.bytes);
    }
}

namespace {
// A record shaped like the game's join request, registered as the game registers its codecs.
enum class TankKind : int32_t { T1 = 1001 };
struct JoinRequest {
    bool playerControl = false;
    int32_t id = 0;
    std::optional<std::string> password;
    std::string nickName;
    TankKind tank = TankKind::T1;
    int32_t shell = 0;
    int32_t seat = 0;
};
// The order of these calls is the format. A field that is added, moved or widened here must change
// in ReadJoin at the same place, or each later field is read from the wrong bytes.
void WriteJoin(NetworkWriter& w, const JoinRequest& m) {
    w.WriteBool(m.playerControl);
    w.WriteInt(m.id);
    w.WriteNullableString(m.password);
    w.WriteString(m.nickName);
    // TankKind has no codec registered here; it travels at the width of its underlying int32_t, so
    // another underlying type would change the record's size.
    w.Write(m.tank);
    w.WriteInt(m.shell);
    w.WriteInt(m.seat);
}
// Each read moves the reader on, so these stay separate statements: as arguments of one function
// call they could run in any order.
JoinRequest ReadJoin(NetworkReader& r) {
    JoinRequest m;
    m.playerControl = r.ReadBool();
    m.id = r.ReadInt();
    m.password = r.ReadNullableString();
    m.nickName = r.ReadString();
    m.tank = r.Read<TankKind>();
    m.shell = r.ReadInt();
    m.seat = r.ReadInt();
    return m;
}
}  // namespace

TEST(NetworkWriter, RegisteredRecordsWriteFieldByFieldAndReadBack) {
    // Must come before the Write and Read of a JoinRequest below, which find their functions by
    // the record's type.
    netcode::RegisterCodec<JoinRequest>(WriteJoin, ReadJoin);
    // The password is present but empty, the case that would be lost if empty and missing shared a
    // prefix.
    const JoinRequest request{true, 17, std::string(), "ab", TankKind::T1, 1100, 0};
    const Bytes bytes = Written([&](NetworkWriter& w) { w.Write(request); });
    EXPECT_EQ(bytes, Bytes({
                         0x01,                    // playerControl
                         0x11, 0x00, 0x00, 0x00,  // id 17
                         0x01, 0x00,              // empty password
                         0x03, 0x00, 0x61, 0x62,  // "ab"
                         0xE9, 0x03, 0x00, 0x00,  // tank 1001, as its int
                         0x4C, 0x04, 0x00, 0x00,  // shell 1100
                         0x00, 0x00, 0x00, 0x00,  // seat 0
                     }));
    NetworkReader r(bytes);
    const JoinRequest back = r.Read<JoinRequest>();
    // The record is 1 + 4 + 2 + 4 + 4 + 4 + 4 = 23 bytes. A remainder would mean that the two
    // functions disagree about a field's width.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_TRUE(back.playerControl);
    EXPECT_EQ(back.id, 17);
    EXPECT_EQ(back.password, std::string());
    EXPECT_EQ(back.nickName, "ab");
    EXPECT_EQ(back.shell, 1100);
}

TEST(NetworkWriter, StringsStopAt32767Bytes) {
    NetworkWriter w;
    // The longest string allowed: its length + 1 is 32768, which still fits the 16-bit prefix.
    EXPECT_NO_THROW(w.WriteString(std::string(32767, 'x')));
    EXPECT_EQ(w.ToSpan()[0], 0x00);  // prefix 32768 = 0x8000, low byte first
    EXPECT_EQ(w.ToSpan()[1], 0x80);
    // One byte past the limit already fails. The error for an overlong string can also be caught
    // as std::out_of_range, as the next line shows.
    EXPECT_THROW(w.WriteString(std::string(32768, 'x')), netcode::WriteError);
    EXPECT_THROW(w.WriteString(std::string(40000, 'x')), std::out_of_range);
}

TEST(NetworkReader, ReadsWhatTheWriterWrote) {
    NetworkWriter w;
    w.WriteBool(true);
    w.WriteShort(-3);
    w.WriteLong(-5);
    w.WriteDouble(0.25);
    w.WriteVector2({1, 2});
    w.WriteNullableString(std::nullopt);
    // The é takes two bytes in UTF-8, so counting characters instead of bytes would cut the string
    // short and shift all reads after it.
    w.WriteString("héllo");
    w.Write(std::optional<std::vector<std::string>>{{"a", ""}});
    w.WriteNullableBytesAndSize(std::nullopt);
    NetworkReader r(w.ToSpan());
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadShort(), -3);
    EXPECT_EQ(r.ReadLong(), -5);
    EXPECT_EQ(r.ReadDouble(), 0.25);
    EXPECT_EQ(r.ReadVector2(), engine::Vector2(1, 2));
    EXPECT_EQ(r.ReadNullableString(), std::nullopt);
    EXPECT_EQ(r.ReadString(), "héllo");
    EXPECT_EQ(r.ReadNullableArray<std::string>(), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(r.ReadBytesAndSize(), std::nullopt);
    // Throws if a byte is left unread, so this also shows that the reads together took exactly
    // what was written.
    EXPECT_NO_THROW(r.ExpectEnd("test"));
}

TEST(NetworkReader, AnyNonZeroByteIsTrue) {
    const Bytes bytes{0x05};
    NetworkReader r(bytes);
    EXPECT_TRUE(r.ReadBool());
}

TEST(NetworkReader, RefusesWhatTheWireDoesNotAllow) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(NetworkReader&)> read;
    };
    // Worked sizes: prefix 01 80 is 0x8001 = 32769, a string of 32768 bytes and one over the
    // limit. Prefix 3 promises two bytes where one follows, 0x0A promises nine where two follow,
    // and the count of 5 stands before only four bytes.
    const Case cases[] = {
        {"int from 3 bytes", {0x01, 0x02, 0x03}, [](NetworkReader& r) { r.ReadInt(); }},
        {"string prefix 32769", {0x01, 0x80}, [](NetworkReader& r) { r.ReadString(); }},
        {"string longer than the data", {0x03, 0x00, 0x61}, [](NetworkReader& r) { r.ReadString(); }},
        {"bytes longer than the data",
         {0x0A, 0x00, 0x00, 0x00, 0x01, 0x02},
         [](NetworkReader& r) { r.ReadBytesAndSize(); }},
        {"array count above the bytes left",
         {0x05, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04},
         [](NetworkReader& r) { r.ReadArray<uint8_t>(); }},
        // Only -1 marks no array: a result with any other negative count is
        // forged or broken, not a result without rows.
        {"array count -2", {0xFE, 0xFF, 0xFF, 0xFF}, [](NetworkReader& r) { r.ReadNullableArray<int32_t>(); }},
        {"array count of the lowest int",
         {0x00, 0x00, 0x00, 0x80},
         [](NetworkReader& r) { r.ReadNullableArray<int32_t>(); }},
        {"bytes left over",
         {0x01, 0x00, 0x00, 0x00, 0xFF},
         [](NetworkReader& r) {
             // This read succeeds; it is the fifth byte, still unread, that makes ExpectEnd throw.
             r.ReadInt();
             r.ExpectEnd("record");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkReader r(c.bytes);
        EXPECT_THROW(c.read(r), netcode::ReadError);
    }
}

TEST(NetworkReader, CountMinusOneIsNoArray) {
    const Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF};  // -1
    NetworkReader r(bytes);
    EXPECT_EQ(r.ReadNullableArray<int32_t>(), std::nullopt);
    EXPECT_NO_THROW(r.ExpectEnd("no array"));
}

TEST(NetworkWriterPool, ReturnedWritersComeBackEmpty) {
    const size_t before = netcode::NetworkWriterPool::idleCount();
    const netcode::NetworkWriter* first = nullptr;
    {
        // The handle gives its writer back when the block ends, here with four bytes still in it.
        auto w = netcode::NetworkWriterPool::Get();
        w->WriteInt(42);
        // Only the address is kept, for comparison; the writer belongs to the pool again after the
        // block.
        first = &w.get();
    }
    // Get uses an idle writer if there is one and otherwise makes one. With none idle before, one
    // is idle now; with three, one was taken and returned, so it is three again.
    EXPECT_EQ(netcode::NetworkWriterPool::idleCount(), std::max<size_t>(before, 1));
    auto again = netcode::NetworkWriterPool::Get();
    // If other writers are idle too, this holds only because the one returned last is handed out
    // first.
    EXPECT_EQ(&again.get(), first);
    EXPECT_EQ(again->position(), 0u);
}

// A writer grows in steps; bytes written before a growth, patched prefixes
// and truncated tails must all survive it, and a reset writer starts over.
TEST(NetworkWriter, KeepsEveryByteAcrossGrowthPatchAndTruncate) {
    NetworkWriter w;
    Bytes expected;
    // Keeps room for four bytes to be filled in later. The place is remembered as an offset, which
    // stays right when growth moves the storage.
    const size_t prefix = w.ReserveUInt();
    expected.insert(expected.end(), {0, 0, 0, 0});
    for (uint8_t i = 0; i < 50; ++i) {
        w.WriteByte(i);
        // The round number becomes the high byte and 1 the low one: for i = 3 the value is 0x0301
        // and goes out as 01 03, which the pushes below mirror.
        w.WriteUShort(static_cast<uint16_t>(0x0100u * i + 1));
        w.WriteVector3({1.0f, 2.0f, 3.0f});
        expected.push_back(i);
        expected.push_back(1);
        expected.push_back(i);
        expected.insert(expected.end(), {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40});
    }
    // Overwrites the four reserved bytes and leaves the write position at the end, as the position
    // check below confirms.
    w.PatchUInt(prefix, 0x04030201u);
    expected[0] = 1;
    expected[1] = 2;
    expected[2] = 3;
    expected[3] = 4;
    EXPECT_EQ(w.ToArray(), expected);
    EXPECT_EQ(w.position(), expected.size());

    // A round writes 1 + 2 + 12 = 15 bytes, so the buffer holds 4 + 50 * 15 = 754. Cutting off the
    // last round keeps 739, and the next int must land right behind them.
    const size_t kept = w.position() - 15;
    w.Truncate(kept);
    w.WriteInt(-1);
    expected.resize(kept);
    expected.insert(expected.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(w.ToArray(), expected);

    w.Reset();
    w.WriteString("ab");
    EXPECT_EQ(w.ToArray(), (Bytes{0x03, 0x00, 'a', 'b'}));
    // Longer than the content and filled with other bytes, so CopyTo has to shrink it to four and
    // not just overwrite its front.
    Bytes out{9, 9, 9, 9, 9, 9, 9, 9};
    w.CopyTo(out);
    EXPECT_EQ(out, (Bytes{0x03, 0x00, 'a', 'b'}));
}

// A writer over a caller's array writes from its start and hands the same
// storage back, so a caller that keeps one array packs without allocating.
TEST(NetworkWriter, WritesIntoAndHandsBackAnAdoptedArray) {
    Bytes storage(100, 0xEE);
    // Assigning three bytes keeps the room made for 100, so the writes below fit without a new
    // allocation. The sevens are old content that must not come out again.
    storage.assign({7, 7, 7});
    const uint8_t* memory = storage.data();
    NetworkWriter w(std::move(storage));
    EXPECT_EQ(w.position(), 0u);
    w.WriteUShort(0x0201);
    Bytes out = w.TakeBytes();
    EXPECT_EQ(out, (Bytes{0x01, 0x02}));
    // The same address shows that neither adopting the array nor taking it back copied the bytes
    // to another block.
    EXPECT_EQ(out.data(), memory);
    EXPECT_EQ(w.position(), 0u);
    w.WriteByte(5);  // a taken writer starts over on storage of its own
    EXPECT_EQ(w.ToArray(), (Bytes{5}));
}
