/*
 * Checks a row of items that is dragged sideways by a finger and springs to an item on release.
 * Touch handlers are called directly: a start decides whether the touch belongs to the row, held
 * movements shift it within its limits, and the release picks an index, reports it and starts the
 * spring. World time then carries the row to its target. Items stand 5 units apart, so index i is
 * centred when the row's x is -5 times i, and higher indices mean a smaller x.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "lobby/garage/BaseSmoothDrag.h"
#include "touch/Gesture.h"

namespace game {
namespace {

// A row whose items are its child nodes, recording what it was told.
class Row : public BaseSmoothDrag {
public:
    // A deactivated item is still a child and still counts; arc mode has to close its gap by
    // itself.
    int ChildrenCount() const override { return static_cast<int>(entity().children().size()); }
    // Keeps every report, not just the last, so comparing with a one-element list also proves that
    // nothing was reported twice.
    void OnSetCurrentLocateIndex(int i) override { reported.push_back(i); }
    std::vector<int> reported;
};

// A camera 10 units in front of the row's parent, an interface button
// around screen point (560, 540), and rows of 0, 1 or 5 items.
class BaseSmoothDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Entity* cam = world.CreateEntity("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition({0, 0, -10});
        world.CreateEntity("EventSystem")->AddComponent<engine::EventSystem>();
        engine::Entity* canvas = world.CreateEntity("UICanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        engine::Entity* button = world.CreateEntity("Button", &canvas->transform());
        auto* rt = button->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta({100, 100});
        // On a 1920 by 1080 screen the centre is (960, 540), so the button covers x 510 to 610 and
        // y 490 to 590, with kOnButton in its middle.
        rt->SetAnchoredPosition({-400, 0});
        button->AddComponent<engine::Image>();
        parent = world.CreateEntity("Garage");
        world.AdvanceFrames(1);
    }

    // Items are in place before the Row component is added, so its first frame already sees them.
    // Rows of 0 or 1 items have no gap to measure, yet the cases below expect the same spacing of
    // 5 for them.
    Row* MakeRow(int items) {
        engine::Entity* e = world.CreateEntity("Row", &parent->transform());
        for (int i = 0; i < items; ++i) {
            engine::Entity* item = world.CreateEntity("Item", &e->transform());
            item->transform().SetLocalPosition({5.0f * static_cast<float>(i), 0, 0});
        }
        Row* row = e->AddComponent<Row>();
        // A straight line from (0, 0) to (1, 1) makes the spring move evenly and end exactly on
        // its target.
        row->ani = TCurve::Linear(0, 0, 1, 1);
        world.AdvanceFrames(1);
        return row;
    }

    static touch::Gesture At(engine::Vector2 position, engine::Vector2 delta = {}) {
        touch::Gesture g;
        g.position = position;
        g.deltaPosition = delta;
        return g;
    }
    static float X(const Row& row)
    { return row.transform().localPosition().x; }

    // One finger: down at `from`, held with each move, lifted with the last.
    void Drag(Row& row, engine::Vector2 from, const std::vector<float>& moves) {
        row.Touch_On_TouchStart(At(from));
        // The position stays at the starting point throughout; only the delta carries movement.
        // The release repeats the last delta, which serves as the flick's speed, or 0 when there
        // were no moves.
        for (float dx : moves) row.Touch_On_TouchDown(At(from, {dx, 0}));
        row.Touch_On_TouchUp(At(from, {moves.empty() ? 0 : moves.back(), 0}));
    }

    static constexpr engine::Vector2 kOnButton{560, 540};
    static constexpr engine::Vector2 kOffInterface{1400, 300};
    engine::World world;
    engine::Entity* parent = nullptr;
};

TEST_F(BaseSmoothDragTest, ATouchStartingOnTheInterfaceNeitherDragsNorSpringsNorStopsASpring) {
    Row* row = MakeRow(5);
    Drag(*row, kOnButton, {-300, -300});
    EXPECT_FLOAT_EQ(X(*row), 0) << "no drag";
    EXPECT_FALSE(row->isSpring) << "no spring on the release";
    EXPECT_TRUE(row->reported.empty());

    row->GoToIndex(2);
    // Short enough to catch the spring on its way to -10, so the later comparison can tell whether
    // it went on.
    world.AdvanceSeconds(0.1);
    const float moving = X(*row);
    row->Touch_On_TouchStart(At(kOnButton));
    EXPECT_TRUE(row->isSpring) << "a touch on a button leaves the spring running";
    world.AdvanceSeconds(0.1);
    // The row travels towards negative x, so a smaller value means that it is still moving.
    EXPECT_LT(X(*row), moving);
}

TEST_F(BaseSmoothDragTest, ATouchOffTheInterfaceStopsASpringWhereItStands) {
    Row* row = MakeRow(5);
    row->GoToIndex(3);
    world.AdvanceSeconds(0.2);
    const float standing = X(*row);
    // Makes sure that the spring had left 0; a row that never moved would pass the check below
    // without proving anything.
    ASSERT_LT(standing, 0);
    row->Touch_On_TouchStart(At(kOffInterface));
    EXPECT_FALSE(row->isSpring);
    world.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(X(*row), standing);
}

TEST_F(BaseSmoothDragTest, TheReleaseGoesAtMostFourTenthsOfASpacingPastTheNearestAndATieToTheHigherIndex) {
    struct Case {
        int items;
        float x;  // where the row stands at the release
        float v;  // the finger's last movement, pixels
        int index;
    };
    // The push is limited to 0.4 of 5, that is 2 units. From -2 a hard flick reaches -4, nearest
    // to -5, so index 1; from -5 a flick back reaches only -3 and stays at 1. Results past either
    // end are held to the first or last item, and rows of 0 or 1 items give 0.
    const Case cases[] = {
        {5, 0, 0, 0},       {5, -4, 0, 1},    {5, -2.5f, 0, 1},  // exactly half-way: the further item
        {5, 0, -1000, 0},                                        // a flick pushes 2 units at most: still the first
        {5, -2, -1000, 1},  {5, -5, 1000, 1}, {5, -5, 30, 1},    {5, -8, 0, 2},
        {5, -20, -1000, 4}, {5, 5, 1000, 0},  {1, -5, -1000, 0}, {0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("items " + std::to_string(c.items) + " x " + std::to_string(c.x) + " v " + std::to_string(c.v));
        Row* row = MakeRow(c.items);
        row->transform().SetLocalPosition({c.x, 0, 0});
        row->CheckSpring(c.v);
        // The index is reported on the release, before any time passes, and exactly once.
        EXPECT_EQ(row->reported, std::vector<int>{c.index});
        EXPECT_FLOAT_EQ(row->endAniPos.x, -5.0f * static_cast<float>(c.index));
        // Longer than the spring lasts, so the row must have arrived and stopped.
        world.AdvanceSeconds(0.6);
        EXPECT_FLOAT_EQ(X(*row), -5.0f * static_cast<float>(c.index)) << "the spring ends on the item";
        // Removed at once, so each case works with a single row in the world.
        world.DestroyImmediate(&row->entity());
    }
}

TEST_F(BaseSmoothDragTest, DragsStopOneSpacingBeforeTheFirstAndAfterTheLastItem) {
    struct Case {
        int items;
        float push;  // pixels, one held movement
        float x;
    };
    // The row's x stays between -5 times the item count and 5: -25 for five items, -5 for one, and
    // 0 for none, so an empty row can be pulled only to the right.
    const Case cases[] = {{5, 100000, 5}, {5, -100000, -25}, {1, -100000, -5}, {0, -100000, 0}, {0, 100000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("items " + std::to_string(c.items) + " push " + std::to_string(c.push));
        Row* row = MakeRow(c.items);
        row->Touch_On_TouchStart(At(kOffInterface));
        row->Touch_On_TouchDown(At(kOffInterface, {c.push, 0}));
        // Read with no frame in between: the limit is applied within the movement itself, not by a
        // later correction.
        EXPECT_FLOAT_EQ(X(*row), c.x);
        world.DestroyImmediate(&row->entity());
    }
}

TEST_F(BaseSmoothDragTest, ADragFollowsTheFingerAtTheVisibleWidthOfTheRowsDistance) {
    Row* row = MakeRow(5);
    row->Touch_On_TouchStart(At(kOffInterface));
    // World units per pixel, read once the touch has begun and before the first movement uses it.
    const float perPixel = row->moveMultiplyValue;
    ASSERT_GT(perPixel, 0);
    row->Touch_On_TouchDown(At(kOffInterface, {-100, 0}));
    row->Touch_On_TouchDown(At(kOffInterface, {-100, 0}));
    EXPECT_NEAR(X(*row), -200 * perPixel, 1e-4) << "the same rate up to the ends, no resistance";
}

TEST_F(BaseSmoothDragTest, AnEmptyRowSpringsToTheFirstPlaceAndReportsIt) {
    Row* row = MakeRow(0);
    Drag(*row, kOffInterface, {50});
    // Index 0 is reported although there is no item 0, so whoever receives the index must check
    // the count before using it.
    EXPECT_EQ(row->reported, std::vector<int>{0});
    world.AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(X(*row), 0);
}

TEST_F(BaseSmoothDragTest, ArcModeClosesTheGapOfADeactivatedItem) {
    Row* row = MakeRow(3);
    row->arcMode = true;
    world.AdvanceFrames(1);
    const auto& items = row->entity().children();
    // Copied before the item is deactivated, as this is the slot that the third item must move
    // into.
    const engine::Vector3 second = items[1]->transform().localPosition();
    items[1]->SetActive(false);
    world.AdvanceFrames(1);
    const engine::Vector3 third = items[2]->transform().localPosition();
    EXPECT_NEAR(third.x, second.x, 1e-4) << "the third item takes the second slot";
    EXPECT_NEAR(third.z, second.z, 1e-4);
}

TEST_F(BaseSmoothDragTest, AnItemAtTheCentreStandsForwardInFocusLayout) {
    Row* row = MakeRow(3);
    world.AdvanceFrames(1);
    const auto& items = row->entity().children();
    // The camera stands at z -10, so -1 is one unit nearer to the viewer. The second item, at x 5,
    // keeps its depth of 0.
    EXPECT_FLOAT_EQ(items[0]->transform().localPosition().z, -1);
    EXPECT_FLOAT_EQ(items[1]->transform().localPosition().z, 0) << "5 units away, beyond the focus range";
}

TEST_F(BaseSmoothDragTest, AJumpBeforeAnySpringStandsAtHeightAndDepthZero) {
    Row* row = MakeRow(5);
    row->transform().SetLocalPosition({0, 3, 4});
    row->GoToIndexImmediately(2);
    // Only x follows from the index, -5 times 2; the height of 3 and depth of 4 set above are
    // dropped. The jump is complete without a frame and still reports its index once.
    EXPECT_EQ(row->transform().localPosition(), engine::Vector3(-10, 0, 0));
    EXPECT_EQ(row->reported, std::vector<int>{2});
}

}  // namespace
}  // namespace game
