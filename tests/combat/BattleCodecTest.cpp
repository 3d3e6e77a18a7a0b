// The battle wire form of the game's values, one table of golden cases per
// codec. Floats are IEEE-754 single precision, little-endian:
// 1 = 00 00 80 3F, 2 = 00 00 00 40, 3 = 00 00 40 40, 10 = 00 00 20 41, 12 = 00 00 40 41.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GoldenBytes.h"
#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::Bytes;
using testing::ExpectGolden;
using testing::Golden;

// Pairs values with bytes written out by hand, so a changed field order, width or prefix shows up
// even when writer and reader still agree with each other. Numbers are little-endian, and a flag
// takes one byte. Strings carry a 16-bit prefix and byte arrays a 32-bit one, both holding the
// length plus one so that zero can mean none; report arrays instead carry their plain count, with
// -1 for none. After the tables, further tests call the readers and writers directly for reused
// buffers, size limits and lenient reading.
TEST(NetFrameInfoCodec, IsTheFrameAlone) {
    // 1234 is 0x04D2, so the low byte D2 comes first. The frame is signed, and -1 is stored as all
    // ones.
    ExpectGolden<NetFrameInfo>({
        {"frame 1234", NetFrameInfo{1234}, {0xD2, 0x04, 0x00, 0x00}},
        {"frame -1", NetFrameInfo{-1}, {0xFF, 0xFF, 0xFF, 0xFF}},
    });
}

TEST(ReviveNetWorkInfoCodec, IsTheSecondsAlone) {
    // The seconds travel as an integer: the float 6 would be 00 00 C0 40.
    ExpectGolden<ReviveNetWorkInfo>({
        {"6 s", ReviveNetWorkInfo{6}, {0x06, 0x00, 0x00, 0x00}},
    });
}

TEST(AddTankMessageCodec, WritesStringsWithTheirCountPlusOne) {
    // The prefix counts UTF-8 bytes, not characters. The two characters of the second nickname
    // take three bytes each, so the prefix is 6 + 1 = 7; a writer that counted characters would
    // put 3 there and cut the name.
    ExpectGolden<AddTankMessage>({
        {"T1 with HE, empty password",
         AddTankMessage{true, 17, "", "ab", TankType::T1, 1100, 0},
         {
             0x01,                    // playerControl
             0x11, 0x00, 0x00, 0x00,  // id 17
             0x01, 0x00,              // ppw: empty, prefix 1
             0x03, 0x00, 0x61, 0x62,  // nickName "ab"
             0xE9, 0x03, 0x00, 0x00,  // tankType T1 (1001)
             0x4C, 0x04, 0x00, 0x00,  // shellID HE (1100)
             0x00, 0x00, 0x00, 0x00,  // seatID 0
         }},
        {"UTF-8 nickname",
         AddTankMessage{false, 1, "pw", "坦克", TankType::KongFuTank, 7300, 2},
         {
             0x00,                                            // playerControl
             0x01, 0x00, 0x00, 0x00,                          // id 1
             0x03, 0x00, 0x70, 0x77,                          // ppw "pw"
             0x07, 0x00, 0xE5, 0x9D, 0xA6, 0xE5, 0x85, 0x8B,  // nickName: six UTF-8 bytes
             0xD8, 0x07, 0x00, 0x00,                          // tankType KongFuTank (2008)
             0x84, 0x1C, 0x00, 0x00,                          // shellID 7300
             0x02, 0x00, 0x00, 0x00,                          // seatID 2
         }},
    });
    EXPECT_EQ(Xtension::GetMsgBytes(AddTankMessage{true, 17, "", "ab", TankType::T1, 1100, 0}).size(), 23u);
}

TEST(FrameMovementElementCodec, CarriesItsPayloadAsASizedByteArray) {
    // The payload comes from the pose's own codec, so this test depends only on how it is wrapped;
    // the pose's layout has its own table further down.
    const Bytes pose = Xtension::GetMsgBytes(SnapShootMovement({1, 2, 3}, Quaternion::identity));
    // The movetype is one UTF-16 unit and takes two bytes. The pose is seven floats, 28 bytes, so
    // the prefix is 29, or 0x1D.
    Bytes withPose = {
        0x09, 0x00, 0x00, 0x00,  // frame 9
        0x31, 0x00,              // movetype '1'
        0x1D, 0x00, 0x00, 0x00,  // 28 bytes follow (prefix 29)
    };
    withPose.insert(withPose.end(), pose.begin(), pose.end());
    // The last two rows show why the prefix is the length plus one: no payload writes 0 and an
    // empty payload writes 1, so the reader can tell them apart.
    ExpectGolden<FrameMovementElement>({
        {"snapshot payload", FrameMovementElement(9, u'1', pose), withPose},
        {"no payload",
         FrameMovementElement(9, u'0', std::nullopt),
         {
             0x09, 0x00, 0x00, 0x00,  // frame 9
             0x30, 0x00,              // movetype '0'
             0x00, 0x00, 0x00, 0x00,  // none
         }},
        {"empty payload",
         FrameMovementElement(-3, u'2', Bytes{}),
         {
             0xFD, 0xFF, 0xFF, 0xFF,  // frame -3
             0x32, 0x00,              // movetype '2'
             0x01, 0x00, 0x00, 0x00,  // empty, not none
         }},
    });
    // 4 for the frame, 2 for the movetype, 4 for the prefix and 28 for the pose.
    EXPECT_EQ(withPose.size(), 38u);
}

// A recorder keeps one buffer and one decoded record per stream; reusing
// them must give the same bytes and the same record as new ones, a payload
// must not leak into a record without one, and a warm buffer is not reallocated.
TEST(FrameMovementElementCodec, ReusedBuffersGiveTheSameBytesAndRecords) {
    Bytes pose;
    // This overload writes into the caller's buffer; the line below checks that it gives the same
    // bytes as the one that returns a new buffer.
    Xtension::GetMsgBytes(SnapShootMovement({1, 2, 3}, Quaternion::identity), pose);
    EXPECT_EQ(pose, Xtension::GetMsgBytes(SnapShootMovement({1, 2, 3}, Quaternion::identity)));

    // The order matters: a record without payload follows one with a payload, then come an empty
    // one and a full one, so the reused record has to drop its payload and later gain one again.
    const FrameMovementElement records[] = {
        FrameMovementElement(9, u'1', pose),
        FrameMovementElement(10, u'0', std::nullopt),
        FrameMovementElement(11, u'2', Bytes{}),
        FrameMovementElement(12, u'1', pose),
    };
    Bytes bytes;
    // Starts with a different movetype and 64 filler bytes, more than the 28 of a pose, so
    // anything the first read leaves behind shows up in the comparison.
    FrameMovementElement decoded(1, u'2', Bytes(64, 0xAA));
    for (const FrameMovementElement& record : records) {
        SCOPED_TRACE(record.frame);
        Xtension::GetMsgBytes(record, bytes);
        EXPECT_EQ(bytes, Xtension::GetMsgBytes(record));
        Xtension::Read(bytes, decoded);
        EXPECT_EQ(decoded.frame, record.frame);
        EXPECT_EQ(decoded.movetype, record.movetype);
        // Compares the optional itself, so an empty payload read back as none, or the reverse,
        // fails.
        EXPECT_EQ(decoded.bytes, record.bytes);
    }
    // The buffer holds the 38 bytes of the last record here. records[0] has the same size, so
    // writing it needs no growth and the address must stay the same.
    const uint8_t* warm = bytes.data();
    Xtension::GetMsgBytes(records[0], bytes);
    EXPECT_EQ(bytes.data(), warm);
    // Twelve bytes are the 10 of the header and 2 of the payload. The prefix still promises 28, so
    // the read must throw rather than return a short payload.
    EXPECT_THROW(Xtension::Read(std::span<const uint8_t>(bytes).first(12), decoded), netcode::ReadError);
}

TEST(SnapShootMovementCodec, IsPositionThenRotation) {
    // The rotation is written x, y, z, w, so the identity has its 1 in the last four bytes. 12 +
    // 16 gives the 28 bytes that the movement element above carries.
    ExpectGolden<SnapShootMovement>({
        {"pose",
         SnapShootMovement({1, 2, 3}, Quaternion(0, 0, 0, 1)),
         {
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // position (1, 2, 3)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // rotation x 0, y 0
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,                          //          z 0, w 1
         }},
    });
}

TEST(PhysicMovementCodec, IsFourVectorsInFieldOrder) {
    // The rotation here is a vector of three floats and not a quaternion, which makes 4 times 12 =
    // 48 bytes. The four vectors all differ, so two fields in the wrong order cannot match.
    ExpectGolden<PhysicMovement>({
        {"state",
         PhysicMovement({1, 0, 0}, {0, 90, 0}, {0, 0, 2}, {0, 1, 0}),
         {
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // position (1, 0, 0)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB4, 0x42, 0x00, 0x00, 0x00, 0x00,  // rotation (0, 90, 0)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  // velocity (0, 0, 2)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00,  // angular (0, 1, 0)
         }},
    });
}

TEST(ShellCommandCodec, IsFrameThenSixFloats) {
    // 4 + 12 + 12 = 28 bytes. The origin and the velocity share no non-zero number, so swapping
    // them would show. The frame is signed: -2 starts with FE.
    ExpectGolden<ShellCommand>({
        {"frame 100",
         ShellCommand(100, {1, 2, 3}, {0, 0, 12}),
         {
             0x64, 0x00, 0x00, 0x00,                          // frame 100
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // origin x 1, y 2
             0x00, 0x00, 0x40, 0x40,                          //        z 3
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // velocity x 0, y 0
             0x00, 0x00, 0x40, 0x41,                          //          z 12
         }},
        {"negative frame",
         ShellCommand(-2, {0, 0, 0}, {0, 0, 0}),
         {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    });
}

TEST(MissileCommandCodec, IsFrameOriginVelocityTarget) {
    // The message has 40 bytes, with the target last. Its -1 differs from 1 only in the sign bit,
    // which sits in the final byte: BF instead of 3F.
    ExpectGolden<MissileCommand>({
        {"launch",
         MissileCommand(7, {1, 0, 0}, {0, 0, 12}, {0, 0, -1}),
         {
             0x07, 0x00, 0x00, 0x00,                                                  // frame 7
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // origin (1, 0, 0)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x41,  // velocity (0, 0, 12)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF,  // target (0, 0, -1)
         }},
    });
}

TEST(BombCommandCodec, IsFrameThenPosition) {
    // 300 is 1 * 256 + 44, so it fills two bytes, 2C 01, and would reveal a reversed byte order.
    ExpectGolden<BombCommand>({
        {"bomb",
         BombCommand(300, {0, 2, 0}),
         {
             0x2C, 0x01, 0x00, 0x00,                                                  // frame 300
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,  // position (0, 2, 0)
         }},
    });
}

TEST(TurretCommandCodec, IsFrameThenRelativeTarget) {
    // The same 16-byte shape as the bomb command, a frame and a vector. Nothing in the bytes tells
    // the two apart, so the receiver must already know which type it reads.
    ExpectGolden<TurretCommand>({
        {"effect",
         TurretCommand(1, {0, 0, 1}),
         {
             0x01, 0x00, 0x00, 0x00,                                                  // frame 1
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  // target (0, 0, 1)
         }},
    });
}

TEST(T60TurretCommandCodec, IsFrameGunThenPosition) {
    // The gun's number takes a full four bytes between frame and position, so the position starts
    // at offset 8 instead of 4.
    ExpectGolden<T60TurretCommand>({
        {"back-right gun",
         T60TurretCommand{5, 3, {1, 0, 0}},
         {
             0x05, 0x00, 0x00, 0x00,                                                  // frame 5
             0x03, 0x00, 0x00, 0x00,                                                  // turretID 3
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // relativePos (1, 0, 0)
         }},
    });
}

TEST(FinalDamageInfoCodec, WritesItsEffectInSixteenBits) {
    using Effect = FinalDamageInfo::ExtraEffectType;
    // Three integers, two bytes of effect and one flag make 15 bytes. The flag sits at offset 14;
    // writing the effect as a 32-bit number would push it to 16 and make the message unreadable
    // for the other side.
    ExpectGolden<FinalDamageInfo>({
        {"critical hit",
         FinalDamageInfo{120, 150, 30, Effect::Crit, false},
         {
             0x78, 0x00, 0x00, 0x00,  // damage 120
             0x96, 0x00, 0x00, 0x00,  // pDamage 150
             0x1E, 0x00, 0x00, 0x00,  // reduceArmor 30
             0x01, 0x00,              // extraEffect Crit, 16 bits
             0x00,                    // isFatalDamage
         }},
        {"fatal blast",
         FinalDamageInfo{1000000, 1000000, 0, Effect::Blast, true},
         {
             0x40, 0x42, 0x0F, 0x00,  // damage 1000000
             0x40, 0x42, 0x0F, 0x00,  // pDamage
             0x00, 0x00, 0x00, 0x00,  // reduceArmor
             0x03, 0x00,              // extraEffect Blast
             0x01,                    // isFatalDamage
         }},
    });
}

TEST(BuffInfoCodec, WritesTheBuffNameAsInt) {
    // Unlike the damage effect above, this enumeration takes four bytes. The duration is a float:
    // 5 is 00 00 A0 40, where an integer would be 05 00 00 00. The total is 13 bytes.
    ExpectGolden<BuffInfo>({
        {"speed buff",
         BuffInfo{3, BuffName::BuffSpeed, 5.0f, true},
         {
             0x03, 0x00, 0x00, 0x00,  // buffID 3
             0x03, 0x00, 0x00, 0x00,  // buffName BuffSpeed
             0x00, 0x00, 0xA0, 0x40,  // duration 5
             0x01,                    // positive
         }},
    });
}

TEST(TankPropertiesDataCodec, IsTwentyOneBytes) {
    // Five fields of four bytes and a flag of one. Nothing is padded: rankIndex follows the flag
    // directly at offset 17, so the struct cannot be copied to the wire as it lies in memory.
    ExpectGolden<TankPropertiesData>({
        {"one-skill tank",
         TankPropertiesData{2, 0, 1.5f, 3, true, 12},
         {
             0x02, 0x00, 0x00, 0x00,  // skill1
             0x00, 0x00, 0x00, 0x00,  // skill2
             0x00, 0x00, 0xC0, 0x3F,  // CD 1.5
             0x03, 0x00, 0x00, 0x00,  // tankOrigionLevel
             0x01,                    // fullUpgraded
             0x0C, 0x00, 0x00, 0x00,  // rankIndex 12
         }},
    });
}

TEST(QuadLifeCodec, IsFourInts) {
    // Four different numbers, so any two fields that change places are noticed.
    ExpectGolden<QuadLife>({
        {"cell", QuadLife{0, 1, 2, 3}, {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
    });
}

TEST(SkillCommandCodecs, FollowTheirFieldOrder) {
    // The flag comes first and shifts both vectors by one byte; the message has 1 + 12 + 12 = 25
    // bytes.
    ExpectGolden<BattleShipTransCmd>({
        {"T100 into the battleship",
         BattleShipTransCmd{true, {0, 0, 10}, {1, 0, 0}},
         {
             0x01,                                                                    // isTrans
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41,  // targetPos (0, 0, 10)
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // tankPosition (1, 0, 0)
         }},
    });
    ExpectGolden<T80TransCMD>({
        {"in", T80TransCMD{true}, {0x01}},
        {"out", T80TransCMD{false}, {0x00}},
    });
    // The target's position and rotation come before the sender's own, 4 + 28 + 28 = 60 bytes. The
    // two poses differ in both parts, with the rotation's 1 once in w and once in y, so a swapped
    // pair would be caught.
    ExpectGolden<ExchangeCommand>({
        {"exchange with net id 42",
         ExchangeCommand{42, {1, 0, 0}, Quaternion(0, 0, 0, 1), {0, 0, 1}, Quaternion(0, 1, 0, 0)},
         {
             0x2A, 0x00, 0x00, 0x00,                                                  // targetNetId 42
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // targetPos (1, 0, 0)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // targetRot x, y
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,                          //           z, w 1
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  // selfPos (0, 0, 1)
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,                          // selfRot x, y 1
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          //         z, w
         }},
    });
    // The two vectors of the battleship command without its flag, so 24 bytes.
    ExpectGolden<LuanchBVRMissileCmd>({
        {"gather tank missile",
         LuanchBVRMissileCmd{{0, 0, 10}, {1, 0, 0}},
         {
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41,  // targetPos (0, 0, 10)
             0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // tankPosition (1, 0, 0)
         }},
    });
}

const NetSimplePVPReport kReport{17, "ab", 1, 1001, 1100, 2, 5, true, 100, 20, 3};
// Shared by the single report, the array and the null nickname tests below. A change to the layout
// has to be made here and in the offsets that the last of these edits.
const Bytes kReportBytes = {
    0x11, 0x00, 0x00, 0x00,  // id 17
    0x03, 0x00, 0x61, 0x62,  // nickname "ab"
    0x01, 0x00, 0x00, 0x00,  // result 1
    0xE9, 0x03, 0x00, 0x00,  // tank_type 1001
    0x4C, 0x04, 0x00, 0x00,  // shell_type 1100
    0x02, 0x00, 0x00, 0x00,  // team_id 2
    0x05, 0x00, 0x00, 0x00,  // score 5
    0x01,                    // mvp
    0x64, 0x00, 0x00, 0x00,  // coin 100
    0x14, 0x00, 0x00, 0x00,  // exp 20
    0x03, 0x00, 0x00, 0x00,  // honor 3
};

TEST(NetSimplePVPReportCodec, IsThirtySevenBytesAndTheNickname) {
    ExpectGolden<NetSimplePVPReport>({{"winner", kReport, kReportBytes}});
    // Nine integers and the mvp flag are the 37; the nickname adds its 2-byte prefix and two
    // letters.
    EXPECT_EQ(kReportBytes.size(), 37u + 4u);
}

TEST(NetSimplePVPReportArrayCodec, CountsItsElementsAndMarksNoneWithMinusOne) {
    using Reports = std::optional<std::vector<NetSimplePVPReport>>;
    // The array's count is the plain number of elements, 1 for one report, not the plus-one form
    // of strings and byte arrays. The elements follow without a separator.
    Bytes one = {0x01, 0x00, 0x00, 0x00};  // count 1
    one.insert(one.end(), kReportBytes.begin(), kReportBytes.end());
    // Since the count is not raised by one, 0 already means an empty list and none needs a value
    // of its own, -1.
    ExpectGolden<Reports>({
        {"empty", Reports(std::vector<NetSimplePVPReport>{}), {0x00, 0x00, 0x00, 0x00}},
        {"none", Reports(), {0xFF, 0xFF, 0xFF, 0xFF}},
        {"one report", Reports(std::vector<NetSimplePVPReport>{kReport}), one},
    });
    // The named pair is the same encoding.
    netcode::NetworkWriter w;
    NetworkCodecs::WriteNetSimplePVPReportArray(w, Reports(std::vector<NetSimplePVPReport>{kReport}));
    EXPECT_EQ(w.ToArray(), one);
    netcode::NetworkReader r(one);
    const Reports back = NetworkCodecs::ReadNetSimplePVPReportArray(r);
    // Both assertions end the test on failure, so front() below is never called on a missing or
    // empty list.
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front().nickname, "ab");
}

TEST(EnumerationCodecs, WriteTheirUnderlyingNumber) {
    // Each number takes the width of its enumeration: KongFuTank, 2008 or 0x07D8, fills four
    // bytes, while the extra effect in the last table has only two.
    ExpectGolden<TankType>({{"KongFuTank", TankType::KongFuTank, {0xD8, 0x07, 0x00, 0x00}}});
    ExpectGolden<ExplosionObjectType>({{"HE", ExplosionObjectType::HE, {0x4C, 0x04, 0x00, 0x00}}});
    ExpectGolden<GameState>({{"InGame", GameState::InGame, {0x02, 0x00, 0x00, 0x00}}});
    ExpectGolden<BuffName>({{"BuffFireLimit", BuffName::BuffFireLimit, {0x07, 0x00, 0x00, 0x00}}});
    ExpectGolden<FinalDamageInfo::ExtraEffectType>(
        {{"Bounce", FinalDamageInfo::ExtraEffectType::Bounce, {0x02, 0x00}}});
}

TEST(BattleCodecLimits, RefuseWhatTheWireCannotCarry) {
    // A string of 32768 UTF-8 bytes or more cannot be written.
    AddTankMessage longName{true, 1, "", std::string(40000, 'x'), TankType::E1, 1000, 0};
    EXPECT_THROW(Xtension::GetMsgBytes(longName), netcode::WriteError);
    // The longest name that fits: 32767 plus one gives 32768, the highest prefix the reader
    // accepts.
    longName.nickName = std::string(32767, 'x');
    // The 17 are the flag and four integers: id, tankType, shellID and seatID.
    EXPECT_EQ(Xtension::GetMsgBytes(longName).size(), 17u + 2u + 2u + 32767u);  // fixed fields, ppw, prefix, name

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Both rows begin with a valid id, since the nickname is the report's second field. The first
    // prefix is 0x8001, or 32769, one above the limit. The second is 5, which promises four bytes
    // where only two are left.
    const Case refused[] = {
        {"nickname prefix above 32768", {0x11, 0x00, 0x00, 0x00, 0x01, 0x80, 0x61}},
        {"nickname longer than the bytes left", {0x11, 0x00, 0x00, 0x00, 0x05, 0x00, 0x61, 0x62}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Xtension::Read<NetSimplePVPReport>(c.bytes), netcode::ReadError);
    }
    // An array count larger than the bytes left is refused before anything is allocated.
    EXPECT_THROW((Xtension::Read<std::optional<std::vector<NetSimplePVPReport>>>(
                     Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x11, 0x00, 0x00})),
                 netcode::ReadError);
}

TEST(BattleCodecReaders, TakeAnyNonZeroByteAsTrueAndANullStringAsEmpty) {
    // The writer produces only 0 and 1 for a flag in the tables above; the reader has to accept 2
    // as well.
    EXPECT_TRUE(Xtension::Read<T80TransCMD>(Bytes{0x02}).isTrans);
    Bytes nullName = kReportBytes;
    // Cuts out bytes 4 to 7, the nickname's prefix and its two letters, right behind the id. The
    // two zero bytes put in their place make the record two bytes shorter.
    nullName.erase(nullName.begin() + 4, nullName.begin() + 8);
    nullName.insert(nullName.begin() + 4, {0x00, 0x00});  // prefix 0: no string
    EXPECT_EQ(Xtension::Read<NetSimplePVPReport>(nullName).nickname, "");
    // honor is the last field, so it reads as 3 only if the missing string used up exactly its two
    // prefix bytes and every later field stayed in step.
    EXPECT_EQ(Xtension::Read<NetSimplePVPReport>(nullName).honor, 3);
}

}  // namespace
}  // namespace game
