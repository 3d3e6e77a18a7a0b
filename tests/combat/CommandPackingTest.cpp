// Packing of command records into the bytes of a networked call, and the
// small helpers that live beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

// Shared by several tests and never changed. It packs to 28 bytes: 4 for the frame number and 12
// for each of the two vectors.
const ShellCommand kShell(100, {1, 2, 3}, {0, 0, 12});

// Two stray bytes after the 28 of the record must neither fail the read nor change its result.
// Comparing the repacked bytes checks every packed field at once, not just the frame.
TEST(CommandPacking, UnpackingReadsOneRecordFromTheStartAndIgnoresTheRest) {
    Bytes bytes = Xtension::GetMsgBytes(kShell);
    ASSERT_EQ(bytes.size(), 28u);
    bytes.push_back(0xAB);
    bytes.push_back(0xCD);  // 30 bytes
    const ShellCommand back = Xtension::Read<ShellCommand>(bytes);
    EXPECT_EQ(back.frame, 100);
    EXPECT_EQ(Xtension::GetMsgBytes(back), Xtension::GetMsgBytes(kShell));
}

TEST(CommandPacking, AShortArrayIsRefusedCleanly) {
    const Bytes bytes = Xtension::GetMsgBytes(kShell);
    // One byte less than the record needs. The span only views the vector, so bytes has to outlive
    // it.
    const std::span<const uint8_t> short27(bytes.data(), 27);
    EXPECT_THROW(Xtension::Read<ShellCommand>(short27), netcode::ReadError);

    // The same short input takes two routes: Read throws, while TryRead turns the failure into an
    // empty optional and exactly one log line naming the record and the length it was given.
    testsupport::LogCapture log;
    EXPECT_FALSE(Xtension::TryRead<ShellCommand>(short27, "ShellCommand").has_value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("【Error】<color=red>指令解包失败：ShellCommand（27 字节）"), std::string::npos);
    ASSERT_TRUE(Xtension::TryRead<ShellCommand>(bytes, "ShellCommand").has_value());
    // The count is still 1, so the successful read just above logged nothing.
    EXPECT_EQ(log.lines.size(), 1u);
}

// These sizes are the layout sent over the network, so adding, removing or widening a packed field
// must show up here as a changed number.
TEST(CommandPacking, EveryPackedRecordHasItsFixedSize) {
    struct Case {
        const char* what;
        size_t size;
        size_t expected;
    };
    // The commands are a 4-byte frame plus 12 bytes a vector: one vector gives 16, two give 28,
    // three give 40.
    const Case cases[] = {
        {"ShellCommand", Xtension::GetMsgBytes(kShell).size(), 28},
        {"MissileCommand", Xtension::GetMsgBytes(MissileCommand(1, {}, {}, {})).size(), 40},
        {"BombCommand", Xtension::GetMsgBytes(BombCommand(1, {})).size(), 16},
        {"TurretCommand", Xtension::GetMsgBytes(TurretCommand(1, {})).size(), 16},
        {"SnapShootMovement", Xtension::GetMsgBytes(SnapShootMovement()).size(), 28},
        {"PhysicMovement", Xtension::GetMsgBytes(PhysicMovement()).size(), 48},
        {"a single float", Xtension::GetMsgBytes(0.75f).size(), 4},
        {"FrameMovementElement without payload", Xtension::GetMsgBytes(FrameMovementElement()).size(), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.size, c.expected);
    }
    EXPECT_EQ(Xtension::Read<float>(Xtension::GetMsgBytes(0.75f)), 0.75f);
}

TEST(CommandPacking, TheWriterGoesBackToThePoolEvenWhenWritingFails) {
    { auto warm = netcode::NetworkWriterPool::Get(); }
    // The block above has borrowed and returned a writer, so at least one is idle before counting.
    // On an empty pool the first packing would create a writer and leave the count one higher,
    // failing the test without any leak.
    const size_t idle = netcode::NetworkWriterPool::idleCount();
    // The 40000-character string is more than the writer accepts, so packing throws while a writer
    // is borrowed.
    const AddTankMessage tooLong{true, 1, "", std::string(40000, 'x'), TankType::E1, 1000, 0};
    EXPECT_THROW(Xtension::GetMsgBytes(tooLong), netcode::WriteError);
    EXPECT_EQ(netcode::NetworkWriterPool::idleCount(), idle);
    // An ordinary packing after the failed one must also end at the same count.
    Xtension::GetMsgBytes(kShell);
    EXPECT_EQ(netcode::NetworkWriterPool::idleCount(), idle);
}

// Fractions are cut, not rounded: 59.99 stays 0:59 and never becomes 1:00. The huge value is held
// at 2147483647 seconds, which is 35791394 minutes and 7 seconds.
TEST(TimeString, ShowsWholeMinutesAndTwoDigitSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {65, "1:05"},
        {75.9f, "1:15"},
        {9.99f, "0:09"},
        {10, "0:10"},
        {59.99f, "0:59"},
        {600, "10:00"},
        {0, "0:00"},
        // clamped: a countdown past zero, and values no clock has
        {-5, "0:00"},
        {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {1e20f, "35791394:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Xtension::ToTimeString(c.seconds), c.text);
    }
}

// For a direction (x, y, z) the left side is (-z, 0, x) brought to unit length, so (3, 5, 0) gives
// (0, 0, 1). A vertical direction leaves nothing to normalize and must yield zero, not NaN.
TEST(HorizontalSides, LeftAndRightAreOppositeAndFlat) {
    struct Case {
        engine::Vector3 dir, left;
    };
    const Case cases[] = {
        {{0, 0, 1}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}},
        {{3, 5, 0}, {0, 0, 1}},  // tilted: still the horizontal side, unit length
        {{0, 2, 0}, {0, 0, 0}},  // vertical: no side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir.ToString());
        const engine::Vector3 l = Xtension::Left(c.dir), r = Xtension::Right(c.dir);
        EXPECT_NEAR(l.x, c.left.x, 1e-6f);
        EXPECT_NEAR(l.y, c.left.y, 1e-6f);
        EXPECT_NEAR(l.z, c.left.z, 1e-6f);
        // The table holds only the left side; the right must be its exact negation, which for a
        // vertical direction is zero again.
        EXPECT_NEAR(r.x, -c.left.x, 1e-6f);
        EXPECT_NEAR(r.y, -c.left.y, 1e-6f);
        EXPECT_NEAR(r.z, -c.left.z, 1e-6f);
    }
    // The z of the 3D vector lands in the y of the 2D one, and the height 2 is dropped.
    const engine::Vector2 xz = Xtension::XZ_To_Vector2({1, 2, 3});
    EXPECT_EQ(xz.x, 1.0f);
    EXPECT_EQ(xz.y, 3.0f);
}

}  // namespace
}  // namespace game
