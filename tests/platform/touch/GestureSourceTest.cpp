/*
 * Plays scripted touches into an engine world and checks the gesture events that come out, their
 * order and the data they carry. A script only queues input; advancing the world's frames plays it
 * and raises the events. The fixture subscribes to the current world's source and stores each
 * event twice, as a text line and as a full record at the same index. The last two tests use
 * several worlds to show that sources and fingers are kept apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "touch/GestureSource.h"

using engine::Input;
using engine::Vector2;
using touch::Gesture;
using touch::GestureSource;

namespace {

// Every gesture event of the current world, as "name finger" lines.
class Gestures : public ::testing::Test {
protected:
    void SetUp() override {
        // Current() works here without a scope because constructing the fixture's world has made
        // it the current one.
        GestureSource& g = GestureSource::Current();
        Listen(g.onTouchStart, "start");
        Listen(g.onTouchDown, "held");
        Listen(g.onTouchUp, "end");
        Listen(g.onSimpleTap, "tap");
        Listen(g.onDoubleTap, "double");
        Listen(g.onSwipeStart, "swipestart");
        Listen(g.onSwipe, "swipe");
        Listen(g.onSwipeEnd, "swipeend");
        Listen(g.onTouchStart2Fingers, "start2");
        Listen(g.onTouchDown2Fingers, "held2");
        Listen(g.onTouchUp2Fingers, "end2");
    }
    void Listen(engine::Event<const Gesture&>& e, std::string name) {
        // The name is captured by value, since the parameter is gone when events arrive.
        subs.push_back(e.Subscribe([this, name](const Gesture& g) {
            log.push_back(name + " " + std::to_string(g.fingerIndex));
            records.push_back(g);
        }));
    }
    // Empties both lists, so records must be read before this call. The clear after the move is
    // needed because a moved-from vector has no guaranteed content.
    std::vector<std::string> Take() {
        auto out = std::move(log);
        log.clear();
        records.clear();
        return out;
    }

    // Declared first and so destroyed last: the subscriptions are released while the world still
    // exists.
    engine::World world;
    std::vector<engine::Subscription> subs;
    std::vector<std::string> log;
    std::vector<Gesture> records;
};

using Lines = std::vector<std::string>;

TEST_F(Gestures, SwipeEndComesBeforeTheTouchEndInTheSameUpdate) {
    Input::Script().Drag(4, {100, 100}, {100, 400}, 3);
    // One frame for the touch, three for the moves and one for the lift. The first move starts the
    // swipe, so three moves give one "swipestart" and two "swipe" lines.
    world.AdvanceFrames(5, 0.02);
    EXPECT_EQ(Take(), (Lines{"start 4", "held 4", "swipestart 4", "held 4", "swipe 4", "held 4", "swipe 4",
                             "swipeend 4", "end 4"}));
}

TEST_F(Gestures, SwipeRecordCarriesStartCurrentAndMovement) {
    Input::Script()
        .TouchBegin(1, {200, 300})
        .Wait()
        .TouchMove(1, {210, 360})
        .Wait()
        .TouchMove(1, {230, 480})
        .Wait()
        .TouchEnd(1);
    // Stops one frame short of the lift, which the single Tick below plays.
    world.AdvanceFrames(3, 0.02);
    ASSERT_FALSE(records.empty());
    const Gesture last = records.back();  // the third frame's swipe
    EXPECT_EQ(last.startPosition, Vector2(200, 300));
    EXPECT_EQ(last.position, Vector2(230, 480));
    // Movement since the previous frame: 230 - 210 and 480 - 360.
    EXPECT_EQ(last.deltaPosition, Vector2(20, 120));
    EXPECT_EQ(last.touchCount, 1);
    // Two steps of 0.02 s since the frame in which the touch began.
    EXPECT_NEAR(last.actionTime, 0.04f, 1e-6f);
    // Clears the earlier events, so that records[0] below is the swipe's end.
    Take();
    world.Tick(0.02);
    ASSERT_EQ(log, (Lines{"swipeend 1", "end 1"}));
    EXPECT_EQ(records[0].swipe, touch::SwipeDirection::Up);
    // Measured over the whole swipe, unlike deltaPosition: 230 - 200 and 480 - 300. The vertical
    // part is larger, hence Up.
    EXPECT_EQ(records[0].swipeVector, Vector2(30, 180));
    EXPECT_EQ(records[0].deltaPosition, Vector2(0, 0)) << "no movement in the lifting frame";
}

TEST_F(Gestures, SecondTapWithinTheIntervalIsOneDoubleTapAndNoSecondSimpleTap) {
    GestureSource::Current().settings.doubleTapTime = 0.3f;
    Input::Script().Tap(0, {500, 500}).Wait(5).Tap(0, {510, 495});  // second end 0.12 s after the first
    world.AdvanceFrames(9, 0.02);
    // The first tap is reported at once, without waiting to see whether a second follows.
    EXPECT_EQ(Take(), (Lines{"start 0", "tap 0", "end 0", "start 0", "double 0", "end 0"}));

    Input::Script().Tap(0, {500, 500});  // a third tap starts a new pair
    world.AdvanceFrames(2, 0.02);
    EXPECT_EQ(Take(), (Lines{"start 0", "tap 0", "end 0"}));
}

TEST_F(Gestures, TapsTooFarApartInTimeOrSpaceAreTwoSimpleTaps) {
    struct Case {
        const char* what;
        int waitFrames;
        Vector2 second;
    };
    const Case cases[] = {
        {"late", 20, {500, 500}},  // 0.42 s between the ends
        {"far", 5, {700, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The closing wait separates the cases; without it the next case's first tap could pair
        // with this one's last.
        Input::Script().Tap(0, {500, 500}).Wait(c.waitFrames).Tap(0, c.second).Wait(40);
        world.AdvanceFrames(c.waitFrames + 45, 0.02);
        EXPECT_EQ(Take(), (Lines{"start 0", "tap 0", "end 0", "start 0", "tap 0", "end 0"}));
    }
}

TEST_F(Gestures, HeldFingerIsReportedEveryUpdateAndALongPressIsNoTap) {
    Input::Script().TouchBegin(0, {50, 50}).Wait(40).TouchEnd(0);
    world.AdvanceFrames(41, 0.02);
    const Lines got = Take();
    // One event per frame: the start, 39 held frames and the end.
    ASSERT_EQ(got.size(), 41u);
    EXPECT_EQ(got.front(), "start 0");
    EXPECT_EQ(std::count(got.begin(), got.end(), "held 0"), 39);
    EXPECT_EQ(got.back(), "end 0") << "0.8 s is longer than a tap";
}

TEST_F(Gestures, TwoFingersReportTheirMidpointAndDistance) {
    Input::Script()
        .TouchBegin(0, {100, 100})
        .Wait()
        .TouchBegin(1, {100, 200})
        .Wait()
        .TouchMove(1, {100, 300})
        .Wait()
        .TouchEnd(1)
        .Wait()
        .TouchEnd(0);
    world.AdvanceFrames(5, 0.02);
    std::vector<Gesture> two;
    Lines names;
    // Two-finger events carry finger index -1, which picks them out. The same index serves both
    // lists because they are filled together.
    for (size_t i = 0; i < log.size(); ++i)
        if (records[i].fingerIndex == -1) {
            two.push_back(records[i]);
            names.push_back(log[i]);
        }
    // The pair starts when the second finger lands and ends when the first of the two lifts.
    ASSERT_EQ(names, (Lines{"start2 -1", "held2 -1", "end2 -1"}));
    EXPECT_FLOAT_EQ(two[0].twoFingerDistance, 100);
    EXPECT_EQ(two[0].position, Vector2(100, 150));
    EXPECT_FLOAT_EQ(two[1].twoFingerDistance, 200);
    // One finger moved by 100, so the midpoint moved by half of that, from (100, 150) to (100,
    // 200).
    EXPECT_EQ(two[1].deltaPosition, Vector2(0, 50));
    EXPECT_EQ(two[1].touchCount, 2);
    // and the single-finger events keep coming, with the count of fingers
    bool sawStartWithTwo = false;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == "start 1") sawStartWithTwo = records[i].touchCount == 2;
    EXPECT_TRUE(sawStartWithTwo);
}

TEST_F(Gestures, CancelledTouchNeitherTapsNorEndsASwipe) {
    Input::Script().TouchBegin(0, {0, 0}).Wait().TouchCancel(0);
    Input::Script().Wait().TouchBegin(1, {0, 0}).Wait().TouchMove(1, {0, 100}).Wait().TouchCancel(1);
    world.AdvanceFrames(6, 0.02);
    // A cancelled touch still reports its end, so listeners can let go of the finger, but finger 0
    // gives no tap and finger 1 no "swipeend".
    EXPECT_EQ(Take(), (Lines{"start 0", "end 0", "start 1", "held 1", "swipestart 1", "end 1"}));
}

TEST(GestureSourceWorlds, EachWorldHasItsOwnSource) {
    engine::World a;
    GestureSource* inA = &GestureSource::Current();
    // The new world becomes current, so the same call now yields a different source.
    engine::World b;
    GestureSource* inB = &GestureSource::Current();
    EXPECT_NE(inA, inB);
    int tapsA = 0, tapsB = 0;
    engine::Subscription sa = inA->onSimpleTap.Subscribe([&](const Gesture&) { ++tapsA; });
    engine::Subscription sb = inB->onSimpleTap.Subscribe([&](const Gesture&) { ++tapsB; });
    {
        // Script() feeds the current world; the scope makes plain which one gets the tap.
        engine::WorldScope scope(b);
        Input::Script().Tap(0, {1, 1});
    }
    b.AdvanceFrames(2);
    // The other world is stepped as well, so a touch that leaked into it would be counted.
    a.AdvanceFrames(2);
    EXPECT_EQ(tapsA, 0);
    EXPECT_EQ(tapsB, 1);
}

}  // namespace

TEST(GestureSourceOfWorld, EachWorldHasItsOwnSourceAndItsOwnFingers) {
    engine::World first;
    engine::World second;
    int firstStarts = 0;
    int secondStarts = 0;
    // Of() names its world, so no scope is needed to subscribe.
    engine::Subscription a = GestureSource::Of(first).onTouchStart.Subscribe([&](const Gesture&) { ++firstStarts; });
    engine::Subscription b = GestureSource::Of(second).onTouchStart.Subscribe([&](const Gesture&) { ++secondStarts; });
    EXPECT_NE(&GestureSource::Of(first), &GestureSource::Of(second));
    {
        engine::WorldScope scope(second);
        EXPECT_EQ(&GestureSource::Current(), &GestureSource::Of(second));
        Input::Script().Tap(0, {10, 10});
        second.AdvanceFrames(2, 0.02);
    }
    // Runs after the scope has closed; finger 0 of the second world must not appear here.
    first.AdvanceFrames(2, 0.02);
    EXPECT_EQ(secondStarts, 1);
    EXPECT_EQ(firstStarts, 0);
}
