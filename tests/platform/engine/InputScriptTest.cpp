/*
 * Queues input on Input::Script(), ticks a World and reads each frame's state back through Input's
 * static queries. A Tick plays the queued steps up to the next Wait, so queries are made after the
 * Tick they belong to. The script is reached through a static call and not through the World, and
 * each test ticks until its own steps are used up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

TEST(InputScript, KeyDownIsTrueForExactlyTheFrameItIsFed) {
    World world;
    // Wait(2) uses up frames 0 and 1, so the press lands on frame 2. PressKey brings its own
    // release, seen on frame 3.
    Input::Script().Wait(2).PressKey(KeyCode::Escape);
    std::vector<bool> down, held, up;
    for (int i = 0; i < 5; ++i) {
        world.Tick(1.0 / 60.0);
        down.push_back(Input::GetKeyDown(KeyCode::Escape));
        held.push_back(Input::GetKey(KeyCode::Escape));
        up.push_back(Input::GetKeyUp(KeyCode::Escape));
    }
    EXPECT_EQ(down, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(up, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_TRUE(Input::Script().empty());
}

TEST(InputScript, TouchReportsBeganMovedStationaryEndedThenLeaves) {
    World world;
    // Frame 0 begins, 1 moves, 2 has no step and reads as stationary, 3 ends. Finger id 3 is not
    // the index: GetTouch(0) finds it.
    Input::Script().TouchBegin(3, {100, 100}).Wait().TouchMove(3, {130, 90}).Wait(2).TouchEnd(3);
    struct Seen {
        int count;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.1);
        if (Input::touchCount() == 0) {
            // Canceled only fills the row; the comparison below stops at a count of 0.
            seen.push_back({0, TouchPhase::Canceled, {}, {}});
            continue;
        }
        const Touch& t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        // rawPosition keeps the starting point after the move.
        EXPECT_EQ(t.rawPosition, Vector2(100, 100));
        seen.push_back({Input::touchCount(), t.phase, t.position, t.deltaPosition});
    }
    const Seen expected[] = {
        {1, TouchPhase::Began, {100, 100}, {0, 0}},
        {1, TouchPhase::Moved, {130, 90}, {30, -10}},
        {1, TouchPhase::Stationary, {130, 90}, {0, 0}},
        {1, TouchPhase::Ended, {130, 90}, {0, 0}},
        {0, TouchPhase::Canceled, {}, {}},  // gone the frame after
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].count, expected[i].count);
        if (seen[i].count == 0) continue;
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        EXPECT_EQ(seen[i].position, expected[i].position);
        EXPECT_EQ(seen[i].delta, expected[i].delta);
    }
}

TEST(InputScript, FirstFingerDrivesTheMouseLikeAPhone) {
    World world;
    Input::Script().Tap(0, {40, 60});
    world.Tick(0.02);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 60, 0));
    world.Tick(0.02);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // In the frame that reports the release, the button no longer counts as held.
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputScript, TypedTextLastsOneFrame) {
    World world;
    Input::Script().TypeText("ab\xE4\xB8\xAD");  // "ab中"
    world.Tick(0.02);
    EXPECT_EQ(Input::inputString(), "ab\xE4\xB8\xAD");
    world.Tick(0.02);
    EXPECT_EQ(Input::inputString(), "");
}

TEST(KeyCode, NamesRoundTripAndSingleCharactersName) {
    for (KeyCode k : {KeyCode::Escape, KeyCode::Q, KeyCode::H, KeyCode::J, KeyCode::N, KeyCode::Alpha7, KeyCode::Space,
                      KeyCode::Return, KeyCode::Mouse0, KeyCode::F12}) {
        SCOPED_TRACE(std::string(ToString(k)));
        EXPECT_EQ(KeyCodeFromName(ToString(k)), k);
    }
    // A single character also finds its key; an unknown name gives nullopt, not a default key.
    EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("NoSuchKey"), std::nullopt);
}

}  // namespace
