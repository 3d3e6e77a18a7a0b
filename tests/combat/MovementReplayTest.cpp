// Movement records on a stand-alone server: what the holder sends and on
// which channel, how a replaying peer keeps and plays the records two frames
// behind (interpolating and predicting), the frame-offset rule, the check of
// records from outside, and the fall out of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "TankTestSupport.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructRoot.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "netcode/transport/Transport.h"

namespace game {
namespace {

using engine::Vector3;
using testing::kStep;
using testing::MakeTank;
using testing::MakeTankClock;
using testing::Physic;
using testing::SentRecords;
using testing::Snapshot;
using testing::StandAloneBattle;
using testing::Stop;
using testing::TestNetTank;

// A server with a frame clock and no remote peer. Contacts, inputs and incoming records are fed to
// the tanks by hand, and the world is then advanced in frames of one physics step.
class MovementRecords : public ::testing::Test {
protected:
    void SetUp() override {
        battle.server().Spawn(*MakeTankClock());
        ground = engine::Entity::Create("Ground")->AddComponent<engine::BoxCollider>();
        // Far from where the tanks stand, so the physics does not report contacts with it itself;
        // Touch reports them when a test wants one.
        ground->transform().SetPosition({100, 0, 0});
    }
    // Held here (an AI tank), or replayed here when taken over.
    TestNetTank* Tank(bool held, Vector3 pos = {}) {
        TestNetTank* tank = MakeTank(pos);
        // Set before the spawn, so the tank is already a replaying one when it starts.
        tank->lostLocalControl = !held;
        battle.server().Spawn(tank->entity());
        // A tick of zero length lets the spawned tank start without moving time on.
        battle.world->Tick(0);
        return tank;
    }
    // Calls the collision callbacks directly with the ground's collider, so a test picks the exact
    // step at which contact begins or ends.
    void Touch(BaseTankBody& tank, bool touching) {
        engine::Collision c;
        c.collider = ground;
        if (touching) tank.OnCollisionEnter(c);
        else tank.OnCollisionExit(c);
    }
    void Steps(int n = 1) { battle.world->AdvanceFrames(n, kStep); }
    // The replay frame of the next step is `frame`.
    static void ReplayNextStepAt(NetTankBody& tank, int32_t frame) {
        // A tank replays the frame of its clock plus delayedFrame minus the cache delay, and this
        // solves that for delayedFrame. With a delay of 2 and the clock at 5, frame 98 needs 98 +
        // 2 - 6 = 94; the next step then has local frame 6 + 94 = 100 and replays 98. Call it
        // right before the step, since each step moves the clock on.
        tank.delayedFrame = frame + NetTankBody::CachedDelayCount() - (NetFrame::CurrentFrame() + 1);
    }

    StandAloneBattle battle;
    engine::Collider* ground = nullptr;
};

// The type digits are 1 for a snapshot, 2 for a physics state and 0 for a stop, so three driven
// steps and a halt read "1110".
TEST_F(MovementRecords, TheHolderSendsSnapshotsWhileDrivingAndOneStop) {
    TestNetTank* tank = Tank(true);
    Touch(*tank, true);
    // This step comes before the recorder is attached, so what the first contact sends is not
    // counted.
    Steps();
    SentRecords sent(*tank);
    for (int i = 0; i < 3; ++i) {
        tank->ApplyMoveTowards({0, 1});
        Steps();
        EXPECT_TRUE(tank->IsMoving);
    }
    // Three idle steps must produce a single stop, not one for each step without input.
    Steps(3);
    EXPECT_FALSE(tank->IsMoving);
    ASSERT_EQ(sent.Types(), "1110");
    for (size_t i = 0; i < 3; ++i) {
        const auto& [r, channel] = sent.items[i];
        EXPECT_EQ(channel, netcode::Channels::Unreliable);
        // One snapshot per step: the frames run on without a gap from the first one sent.
        EXPECT_EQ(r.frame, sent.items[0].first.frame + static_cast<int32_t>(i));
        const auto snap = Xtension::TryRead<SnapShootMovement>(*r.bytes, "snapshot");
        ASSERT_TRUE(snap);
        // The tank covers 0.07 m per driven step, so the snapshots lie at 0.07, 0.14 and 0.21,
        // each taken after its own step's move.
        EXPECT_NEAR(snap->position.z, 0.07f * static_cast<float>(i + 1), 1e-4f);
    }
    EXPECT_EQ(sent.items[3].second, netcode::Channels::Unreliable);
    EXPECT_FALSE(sent.items[3].first.bytes.has_value());
}

// Read in order, "12222" is the driven step, the lost contact, the landing and two states for the
// push.
TEST_F(MovementRecords, ContactChangesAndPushesSendReliablePhysicsStates) {
    TestNetTank* tank = Tank(true);
    Touch(*tank, true);
    Steps();
    SentRecords sent(*tank);
    tank->ApplyMoveTowards({0, 1});
    Steps();
    Touch(*tank, false);  // drives off an edge
    // This input comes after contact is lost and must not move the tank; the position check at the
    // end relies on it.
    tank->ApplyMoveTowards({0, 1});
    Steps();
    Steps(3);            // falling: nothing new
    Touch(*tank, true);  // lands
    Steps();
    // The push is followed by four steps, yet just two states may come of it.
    tank->ChangeVelocity({0, 5, 0}, false);
    Steps(4);
    EXPECT_EQ(sent.Types(), "12222");
    for (const auto& [r, channel] : sent.items) {
        if (r.movetype == FrameMovementElement::kPhysic) {
            EXPECT_EQ(channel, netcode::Channels::Reliable);
        }
    }
    // The push's states are on consecutive steps.
    EXPECT_EQ(sent.items[4].first.frame, sent.items[3].first.frame + 1);
    // Item 1 is the state sent when contact was lost. Its z is still 0.07, the way of the one step
    // driven on the ground, where a second drive would have made it 0.14.
    const auto state = Xtension::TryRead<PhysicMovement>(*sent.items[1].first.bytes, "physics state");
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->position.z, 0.07f, 1e-4f) << "the step that lost contact did not drive";
}

// When a frame is long enough for two physics steps, input arrives once but movement runs twice.
// The second step reuses the last input, so the tank goes 2 × 0.07 = 0.14 m and a snapshot is sent
// for each step.
TEST_F(MovementRecords, ASecondStepInOneFrameRepeatsTheLastMove) {
    TestNetTank* tank = Tank(true);
    Touch(*tank, true);
    Steps();
    SentRecords sent(*tank);
    tank->ApplyMoveTowards({0, 1});
    battle.world->AdvanceFrames(1, 2 * kStep);
    EXPECT_EQ(sent.Types(), "11");
    EXPECT_NEAR(tank->transform().position().z, 0.14f, 1e-4f);
}

TEST_F(MovementRecords, TheJoystickDrivesInTheMainCamerasGroundPlane) {
    engine::Entity* cam = engine::Entity::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    // Looking east and down: stick up drives east, stick right drives south.
    cam->transform().SetRotation(engine::Quaternion::LookRotation(Vector3(1, -1, 0)));
    TestNetTank* tank = Tank(true);
    Touch(*tank, true);
    Steps();
    struct Case {
        engine::Vector2 stick;
        Vector3 heading;
    };
    // The cases share one tank and build on each other: the centred stick at the end must leave
    // the heading of the case before it. The stick of length 2 shows that a length above one does
    // not spoil the direction.
    for (const Case c : {Case{{0, 1}, {1, 0, 0}}, Case{{2, 0}, {0, 0, -1}}, Case{{0, 0}, {0, 0, -1}}}) {
        tank->JoyStickMove(c.stick);
        Steps();
        EXPECT_NEAR(Vector3::Distance(tank->transform().forward(), c.heading), 0, 1e-4f);
    }
}

// The cache is kept in ascending frame order with one entry per frame. When two records share a
// frame the higher type digit stays, whichever came first, so a physics state beats a snapshot and
// a snapshot beats a stop.
TEST_F(MovementRecords, TheCacheKeepsOneRecordPerFrameTheHighestType) {
    using FME = FrameMovementElement;
    struct Case {
        const char* name;
        std::vector<FME> in;
        std::string types;  // the cache's, in order
        std::vector<int32_t> frames;
    };
    FME first = Snapshot(5, {1, 0, 0});
    const Case cases[] = {
        {"a snapshot then a physics state", {Snapshot(5, {}), Physic(5, {})}, "2", {5}},
        {"a physics state then a snapshot", {Physic(5, {}), Snapshot(5, {})}, "2", {5}},
        {"a stop then a snapshot", {Stop(5), Snapshot(5, {})}, "1", {5}},
        {"an older record goes to the front", {Snapshot(5, {}), Snapshot(7, {}), Stop(3)}, "011", {3, 5, 7}},
        {"a newer record is appended", {Snapshot(5, {}), Snapshot(7, {})}, "11", {5, 7}},
        {"one in between", {Snapshot(5, {}), Snapshot(9, {}), Physic(7, {})}, "121", {5, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new tank, because the cache belongs to the tank and would carry over.
        TestNetTank* tank = Tank(false);
        for (const FME& r : c.in) tank->AddControlListInfo(r);
        std::string types;
        std::vector<int32_t> frames;
        for (const FME& r : tank->cacheControlList) {
            // The movement type is itself a digit character, so the types can be joined into a
            // readable string.
            types += static_cast<char>(r.movetype);
            frames.push_back(r.frame);
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(frames, c.frames);
    }

    // The same type twice keeps the first; a teleport's ignoreFrame drops
    // that many records whatever their frames.
    TestNetTank* tank = Tank(false);
    tank->AddControlListInfo(first);
    // Same frame and type but another position, so the payload compared below tells which of the
    // two was kept.
    tank->AddControlListInfo(Snapshot(5, {2, 0, 0}));
    ASSERT_EQ(tank->cacheControlList.size(), 1u);
    EXPECT_EQ(tank->cacheControlList[0].bytes, first.bytes);
    tank->ignoreFrame = 3;
    // The first three, frames 100, 1 and 6, use up the count; frame 8 is the first to be cached,
    // next to frame 5.
    for (int32_t f : {100, 1, 6, 8}) tank->AddControlListInfo(Physic(f, {}));
    EXPECT_EQ(tank->ignoreFrame, 0);
    ASSERT_EQ(tank->cacheControlList.size(), 2u);
    EXPECT_EQ(tank->cacheControlList[1].frame, 8);

    // A flood of future frames fills the cache up to its bound, no further;
    // a better record for a cached frame still replaces its entry.
    for (int32_t f = 10; f < 10 + 400; ++f) tank->AddControlListInfo(Snapshot(f, {}));
    EXPECT_EQ(tank->cacheControlList.size(), NetTankBody::kMaxCachedRecords);
    tank->AddControlListInfo(Physic(12, {}));
    // The cache now begins 5, 8, 10, 11, 12, which puts frame 12 at index 4. Replacing an entry
    // adds none, so a full cache still takes it.
    EXPECT_EQ(tank->cacheControlList[4].movetype, FME::kPhysic);
}

// Both records are due when frame 98 is replayed. Only the newest due one is applied, so the tank
// goes straight to z = 2 and reports a single move.
TEST_F(MovementRecords, ReplayRunsTwoFramesBehindAndPassesOverLateRecords) {
    TestNetTank* tank = Tank(false);
    int moves = 0;
    const auto sub = tank->onMove.Subscribe([&](engine::Vector2, bool) { ++moves; });
    tank->AddControlListInfo(Snapshot(97, {0, 0, 1}));
    tank->AddControlListInfo(Snapshot(98, {0, 0, 2}));
    ReplayNextStepAt(*tank, 98);
    Steps();
    // The local frame runs two ahead of the replayed frame: 98 + 2.
    EXPECT_EQ(tank->localFrame(), 100);
    EXPECT_NEAR(tank->transform().position().z, 2, 1e-5f);
    EXPECT_EQ(moves, 1) << "frame 97 was passed over";
    // Frame 98 is the one being played in this step, so the last record passed is still 97.
    EXPECT_EQ(tank->lastMovementGroup.frame, 97);
}

// Replayed records lend their storage to the next ones: a record cached in
// it carries its own payload (or none), and the last one passed is kept whole.
TEST_F(MovementRecords, ARecordCachedInAReplayedOnesPlaceIsItselfOnly) {
    TestNetTank* tank = Tank(false);
    const FrameMovementElement last = Physic(32, {0, 0, 3});  // no snapshot: nothing is predicted after it
    tank->AddControlListInfo(Snapshot(30, {0, 0, 1}));
    tank->AddControlListInfo(Snapshot(31, {0, 0, 2}));
    tank->AddControlListInfo(last);
    // Frame 33 lies after all three records, so one step passes them all and empties the cache.
    ReplayNextStepAt(*tank, 33);
    Steps();
    ASSERT_TRUE(tank->cacheControlList.empty());
    EXPECT_EQ(tank->lastMovementGroup.frame, 32);
    EXPECT_EQ(tank->lastMovementGroup.bytes, last.bytes);

    const FrameMovementElement physic = Physic(41, {3, 2, 1});
    // The stop comes first on purpose: if it took over an old record's storage without clearing
    // it, it would show a payload here.
    tank->AddControlListInfo(Stop(40));
    tank->AddControlListInfo(physic);
    ASSERT_EQ(tank->cacheControlList.size(), 2u);
    EXPECT_FALSE(tank->cacheControlList[0].bytes.has_value()) << "a stop has no payload";
    EXPECT_EQ(tank->cacheControlList[1].bytes, physic.bytes);
    // Frame 40 is passed over and 41 applied, which shows that the cached physics state can also
    // be replayed, not just compared.
    ReplayNextStepAt(*tank, 41);
    Steps();
    EXPECT_EQ(tank->transform().position(), Vector3(3, 2, 1));
}

TEST_F(MovementRecords, SnapshotsAreInterpolatedThenAtMostThreeStepsPredicted) {
    TestNetTank* tank = Tank(false);
    tank->AddControlListInfo(Snapshot(10, {0, 0, 0}));
    tank->AddControlListInfo(Snapshot(14, {0, 0, 4}));
    // Replay starts on the first snapshot. Each later step covers (frame - 10) / (14 - 10) of the
    // way still left from the current position: 0 + 4/4 = 1, then 1 + 3/2 = 2.5, then 2.5 + 1.5 ×
    // 3/4 = 3.625, and frame 14 lands on 4.
    ReplayNextStepAt(*tank, 10);
    // One quarter, one half and three quarters of the remaining way, then on it.
    const float expected[] = {0, 1, 2.5f, 3.625f, 4};
    for (float z : expected) {
        Steps();
        EXPECT_NEAR(tank->transform().position().z, z, 1e-4f);
        EXPECT_TRUE(tank->IsMoving);
    }
    // Three predicted steps at the tank's speed, then it stands.
    for (int i = 1; i <= 4; ++i) {
        Steps();
        // Positions are 4.07, 4.14 and 4.21, and the fourth step stays at 4.21 because the count
        // stops at three.
        EXPECT_NEAR(tank->transform().position().z, 4 + 0.07f * static_cast<float>(std::min(i, 3)), 1e-4f);
        EXPECT_EQ(tank->preditMoveCount, std::min(i, 3));
        EXPECT_EQ(tank->IsMoving, i <= 3);
    }
    // A snapshot after a prediction is not interpolated towards: the tank
    // waits where the prediction left it, then is placed on it.
    const float predicted = tank->transform().position().z;
    // This is the frame replayed in the last step. A snapshot two frames later is therefore still
    // ahead in the next step and due in the one after.
    const int32_t replayFrame = tank->localFrame() - NetTankBody::CachedDelayCount();
    tank->AddControlListInfo(Snapshot(replayFrame + 2, {0, 0, 5}));
    Steps();
    EXPECT_NEAR(tank->transform().position().z, predicted, 1e-4f);
    Steps();
    EXPECT_NEAR(tank->transform().position().z, 5, 1e-4f);
}

// The two frames are 2^32 - 1 apart, more than an int32_t can hold. Frame 0 lies halfway between
// them, so the tank should be halfway to z = 8, at 4; a wrapped difference would give some other
// fraction.
TEST_F(MovementRecords, SnapshotsFarApartAreInterpolatedWithoutOverflow) {
    TestNetTank* tank = Tank(false);
    ReplayNextStepAt(*tank, 0);
    // Written directly into the last passed record, to give the interpolation a starting frame at
    // the lowest possible value.
    tank->lastMovementGroup = Snapshot(std::numeric_limits<int32_t>::min(), {});
    tank->AddControlListInfo(Snapshot(std::numeric_limits<int32_t>::max(), {0, 0, 8}));
    Steps();
    EXPECT_NEAR(tank->transform().position().z, 4, 1e-3f);
}

TEST_F(MovementRecords, PhysicsStatesAndStopsApplyAtTheirFrames) {
    TestNetTank* tank = Tank(false);
    tank->AddControlListInfo(Snapshot(20, {0, 0, 1}));
    tank->AddControlListInfo(Physic(21, {3, 2, 1}));
    tank->AddControlListInfo(Snapshot(22, {0, 0, 1}));
    tank->AddControlListInfo(Stop(23));
    ReplayNextStepAt(*tank, 20);
    // Plays the snapshot at 20 and the physics state at 21. A physics state places the tank but
    // does not count as moving, while the snapshot at 22 turns IsMoving on again and the stop at
    // 23 turns it off.
    Steps(2);
    EXPECT_EQ(tank->transform().position(), Vector3(3, 2, 1));
    EXPECT_FALSE(tank->IsMoving);
    Steps();
    EXPECT_TRUE(tank->IsMoving);
    Steps();
    EXPECT_FALSE(tank->IsMoving);
    Steps(5);
    EXPECT_EQ(tank->preditMoveCount, 0) << "no prediction after a stop";
}

// A report replaces the stored offset unless it differs from it by exactly one frame, which keeps
// jitter from shifting the replay.
TEST_F(MovementRecords, AnOffsetReportOneFrameOffIsIgnored) {
    TestNetTank* tank = Tank(false);
    struct Step {
        int32_t ahead;  // reported frame minus this peer's clock
        int32_t offset;
    };
    // One tank takes all the steps, so each result depends on the offset held before: 3 and 1 are
    // one away from 2 and ignored, while 0 is two away and accepted.
    for (const Step s : {Step{1, 0}, Step{-1, 0}, Step{2, 2}, Step{3, 2}, Step{1, 2}, Step{0, 0}, Step{-2, -2}}) {
        SCOPED_TRACE(s.ahead);
        tank->SerSyncFrame(NetFrame::CurrentFrame() + s.ahead);
        EXPECT_EQ(tank->delayedFrame, s.offset);
    }
    // A report no clock could reach is refused, not wrapped round.
    for (const int32_t far : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        // Subtracting the clock from such values can leave the int32_t range. The offset must stay
        // at the -2 left by the last accepted report.
        tank->SerSyncFrame(far);
        EXPECT_EQ(tank->delayedFrame, -2);
    }
    // The holder keeps its own clock.
    TestNetTank* held = Tank(true);
    held->SerSyncFrame(NetFrame::CurrentFrame() + 5);
    EXPECT_EQ(held->delayedFrame, 0);
}

// A record passes when its type is known, its payload has exactly the size of that type and its
// numbers are finite. Only a stop may come without a payload.
TEST_F(MovementRecords, RecordsFromOutsideAreCheckedBeforeReplay) {
    using FME = FrameMovementElement;
    struct Case {
        const char* name;
        FME record;
        bool ok;
    };
    // A snapshot's payload is 28 bytes and a physics state's is 48. These are filled with zeros,
    // so in the cases using them type and size decide, not the numbers.
    const std::vector<uint8_t> pose(28), state(48);
    const Case cases[] = {
        {"a stop without payload", FME(1, FME::kStop, std::nullopt), true},
        {"a stop with a start pose", FME(1, FME::kStop, pose), true},
        {"a stop with a short payload", FME(1, FME::kStop, std::vector<uint8_t>(5)), false},
        {"a snapshot", FME(1, FME::kSnapShoot, pose), true},
        {"a snapshot without payload", FME(1, FME::kSnapShoot, std::nullopt), false},
        {"a snapshot one byte short", FME(1, FME::kSnapShoot, std::vector<uint8_t>(27)), false},
        {"a snapshot with a trailing byte", FME(1, FME::kSnapShoot, std::vector<uint8_t>(29)), false},
        {"a physics state", FME(1, FME::kPhysic, state), true},
        {"a physics state with a pose only", FME(1, FME::kPhysic, pose), false},
        {"an unknown type", FME(1, u'3', state), false},
        {"a snapshot off the map's numbers", Snapshot(1, {0, std::nanf(""), 0}), false},
        {"a snapshot with an infinite rotation",
         Snapshot(1, {}, engine::Quaternion(0, 0, 0, std::numeric_limits<float>::infinity())), false},
        {"a physics state with an infinite velocity", Physic(1, {}, {std::numeric_limits<float>::infinity(), 0, 0}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* why = nullptr;
        EXPECT_EQ(NetTankBody::IsWellFormed(c.record, &why), c.ok);
        // The reason stays null for a good record and is set for a refused one, so a caller can
        // print it after a refusal.
        EXPECT_EQ(why == nullptr, c.ok);
    }
}

// Without a construct root the limit is y = -20; with one it is the root's height minus 20. A root
// at 10 puts it at -10, so -10.5 dies and -9.5 lives, and a root at 30 puts it at 10, so a tank at
// -15 dies although it is above -20.
TEST_F(MovementRecords, ATankBelowTheDropHeightDiesWithinTwentyOneFramesOnce) {
    struct Case {
        const char* name;
        float y;
        std::optional<float> constructRootY;
        bool dies;
    };
    const Case cases[] = {
        {"below -20", -20.5f, std::nullopt, true},
        {"above -20", -19.5f, std::nullopt, false},
        {"below the construct root minus 20", -10.5f, 10.0f, true},
        {"above the construct root minus 20", -9.5f, 10.0f, false},
        {"above -20 but below a high construct root", -15.0f, 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Entity* construct = nullptr;
        if (c.constructRootY) {
            construct = engine::Entity::Create("ConstructRoot");
            construct->transform().SetPosition({0, *c.constructRootY, 0});
            // The limit is taken through the module's targetRoot, so the module needs it set and
            // not just the entity in the scene.
            construct->AddComponent<ConstructGameSceneModule>()->targetRoot = construct->AddComponent<ConstructRoot>();
        }
        // Created after the construct root, so the limit is in place before the tank's first step.
        TestNetTank* tank = Tank(true, {0, c.y, 0});
        tank->SerSetInvincible(true);  // a fall kills through it
        int deaths = 0;
        const auto sub = tank->onDead.Subscribe([&](DeadType) { ++deaths; });
        battle.world->AdvanceFrames(21, kStep);
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
        // Sixty more frames below the limit must not add a second death.
        battle.world->AdvanceFrames(60, kStep);
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
        EXPECT_EQ(tank->checkDropTriggerExploed, c.dies);
        engine::Object::Destroy(&tank->entity());
        if (construct) engine::Object::Destroy(construct);
        // Lets the two destructions take effect, so the next case does not find this tank or
        // construct root.
        battle.world->Tick(0);
    }
}

}  // namespace
}  // namespace game
