/*
 * Drives UI pointer handling through whole frames: touches are scripted into Input, the world is
 * advanced, and the tests read what buttons, triggers and raycast queries saw. The fixture sets up
 * an event system and one canvas, and its helpers hang images on that canvas. Images are placed
 * from the canvas centre, so canvas point (x, y) lies at screen point (500 + x, 250 + y). An image
 * added later lies above its older siblings and is hit first, so the order of the Add calls is
 * part of each scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

using namespace engine;

namespace {

// An overlay canvas over a 1000 x 500 screen with an event system.
class UIEvents : public ::testing::Test {
protected:
    // Entity::Create is given no world here; the fixture's world member is constructed before
    // SetUp runs, so it is there for these entities.
    void SetUp() override {
        Screen::SetResolution(1000, 500);
        Entity* es = Entity::Create("EventSystem");
        system = es->AddComponent<EventSystem>();
        canvasEntity = Entity::Create("UICanvas");
        canvasEntity->SetLayer(LayerMask::NameToLayer("UI"));
        canvasEntity->AddComponent<RectTransform>();
        canvas = canvasEntity->AddComponent<Canvas>();
        canvasEntity->AddComponent<GraphicRaycaster>();
    }
    // The resolution is set through a static call and not on the world member, so it is put back
    // for tests that run later in the same process.
    void TearDown() override { Screen::SetResolution(1920, 1080); }

    // An image of a size at a point of the canvas (anchored at its centre).
    Image* AddImage(const std::string& name, Vector2 position, Vector2 size, Entity* parent = nullptr) {
        // With no parent given, the image becomes a direct child of the canvas.
        Entity* e = Entity::Create(name, &(parent ? parent : canvasEntity)->transform());
        e->SetLayer(LayerMask::NameToLayer("UI"));
        auto* rt = e->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return e->AddComponent<Image>();
    }
    Button* AddButton(const std::string& name, Vector2 position, Vector2 size) {
        // The button shares the image's entity, so a raycast that hits the image returns the
        // entity that holds the click handler.
        Image* img = AddImage(name, position, size);
        return img->entity().AddComponent<Button>();
    }
    void Tap(Vector2 at) {
        Input::Script().Tap(0, at);
        // Two frames cover the whole tap, from enter to exit, as the event order test below shows.
        world.AdvanceFrames(2);
    }

    // The raw pointers below refer to objects the fixture never deletes itself.
    World world;
    EventSystem* system = nullptr;
    Entity* canvasEntity = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UIEvents, ClickUnderAFullScreenRaycastTargetReachesOnlyTheTopGraphic) {
    Button* button = AddButton("Fire", {-300, 0}, {160, 80});  // centre at screen (200, 250)
    int clicks = 0;
    // Declared after the counter, so the subscription goes out of scope first, while the integer
    // its handler refers to still exists.
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    // Added after the button, so it lies above it, and its size fills the screen.
    Image* cover = AddImage("FullScreenRedFlickUI_A", {0, 0}, {1000, 500});

    EXPECT_EQ(system->TopmostHit({200, 250}), &cover->entity());
    Tap({200, 250});
    EXPECT_EQ(clicks, 0) << "the cover took the press and has no click handler";

    // The cover stays where it is; with the flag off the same point falls through to the button
    // beneath.
    cover->raycastTarget = false;
    EXPECT_EQ(system->TopmostHit({200, 250}), &button->entity());
    Tap({200, 250});
    EXPECT_EQ(clicks, 1);
    // The button spans x from 200 - 80 = 120 to 200 + 80 = 280, so 600 misses it.
    Tap({600, 250});
    EXPECT_EQ(clicks, 1) << "outside the button";
}

TEST_F(UIEvents, HitsComeTopmostFirstWithEntityAndLayer) {
    AddImage("Back", {0, 0}, {400, 400});
    AddImage("Front", {0, 0}, {100, 100});
    PointerEventData data(system);
    // The screen centre lies inside both squares, which share it as their own centre.
    data.position = {500, 250};
    std::vector<RaycastResult> hits;
    system->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].entity()->name(), "Front");
    EXPECT_EQ(hits[1].entity()->name(), "Back");
    EXPECT_EQ(LayerMask::LayerToName(hits[0].entity()->layer()), "UI");

    // one canvas's own raycaster gives the same for its graphics
    hits.clear();
    // The list was emptied first, so a count of 2 has to come from this call alone.
    canvasEntity->GetComponent<GraphicRaycaster>()->Raycast(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].entity()->name(), "Front");
}

TEST_F(UIEvents, CanvasGroupThatLetsPointersThroughHidesItsGraphics) {
    AddImage("Panel", {0, 0}, {1000, 500});
    Image* popup = AddImage("Popup", {0, 0}, {600, 300});
    // The popup is above the panel and covers the tested point, so without this flag it would be
    // the topmost hit.
    popup->entity().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(system->TopmostHit({500, 250})->name(), "Panel");
}

TEST_F(UIEvents, PointerEventsArriveInOrderWithDragAfterTheThreshold) {
    Image* pad = AddImage("Pad", {0, 0}, {400, 400});
    auto* trigger = pad->entity().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    std::vector<Subscription> subs;
    // "drop" is subscribed as well, so its absence from the expected lists is part of the check.
    const std::pair<EventTriggerType, const char*> kinds[] = {{EventTriggerType::PointerEnter, "enter"},
                                                              {EventTriggerType::PointerDown, "down"},
                                                              {EventTriggerType::InitializePotentialDrag, "init"},
                                                              {EventTriggerType::BeginDrag, "begin"},
                                                              {EventTriggerType::Drag, "drag"},
                                                              {EventTriggerType::PointerUp, "up"},
                                                              {EventTriggerType::PointerClick, "click"},
                                                              {EventTriggerType::Drop, "drop"},
                                                              {EventTriggerType::EndDrag, "end"},
                                                              {EventTriggerType::PointerExit, "exit"}};
    // The init-capture copies the pointer, since a lambda cannot capture a structured binding
    // directly before C++20. The names are string literals, so the copy stays valid.
    for (const auto& [type, name] : kinds)
        subs.push_back(trigger->On(type).Subscribe([&seen, n = name](BaseEventData&) { seen.emplace_back(n); }));

    // Wait puts the steps into separate frames. The move to 505 is 5 px from the press and raises
    // nothing; the move to 530 is 30 px from it and raises both begin and drag.
    Input::Script()
        .TouchBegin(0, {500, 250})
        .Wait()
        .TouchMove(0, {505, 250})
        .Wait()
        .TouchMove(0, {530, 250})
        .Wait()
        .TouchEnd(0);
    world.AdvanceFrames(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "init", "begin", "drag", "up", "click", "end", "exit"}))
        << "5 px is under the drag threshold; one element takes both the drag and the click";

    // A tap without movement must give neither begin, drag nor end.
    seen.clear();
    Tap({500, 250});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "init", "up", "click", "exit"}));
}

TEST_F(UIEvents, DisabledButtonIgnoresClicksAndIsPointerOverTracksTheFinger) {
    Button* button = AddButton("Buy", {0, 0}, {200, 100});
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    button->SetInteractable(false);
    Tap({500, 250});
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    // Press raises the click without any touch, so the count goes to 1 without a frame being run.
    button->Press();
    EXPECT_EQ(clicks, 1);

    // The finger is held for one frame and queried by its own id, 2; after the release the same
    // query must turn false.
    Input::Script().TouchBegin(2, {500, 250});
    world.Tick(0.02);
    EXPECT_TRUE(system->IsPointerOverGameObject(2));
    Input::Script().TouchEnd(2);
    world.AdvanceFrames(2);
    EXPECT_FALSE(system->IsPointerOverGameObject(2));
}

}  // namespace
