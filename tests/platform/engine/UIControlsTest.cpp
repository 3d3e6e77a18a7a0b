/*
 * Drives the UI controls the way a user would: scripted taps, drags and keys go into Input, and
 * frames are advanced so that the event system can hit-test them and pass them to the control
 * under the finger. Each test builds its control on a shared canvas, subscribes to its events, and
 * compares both the final state and the list of reported changes. Positions are given in two
 * systems: controls in canvas units from the centre, fingers in screen pixels from a corner. A
 * canvas point (x, y) is screen (500 + x, 250 + y). Scripted input has no effect until frames are
 * advanced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// An overlay canvas over a 1000 x 500 screen, driven by scripted fingers.
class UIControls : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(1000, 500);
        Entity::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = Entity::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    // The resolution is global, so a size is set again for whatever runs next.
    void TearDown() override { Screen::SetResolution(1920, 1080); }

    // A rectangle centred at a canvas point (the canvas centre is screen (500, 250)).
    RectTransform* Rect(const std::string& name, Vector2 centre, Vector2 size, Entity* parent = nullptr) {
        // Without a parent the rectangle hangs directly under the canvas.
        Entity* e = Entity::Create(name, &(parent ? parent : canvas)->transform());
        auto* rt = e->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    // Makes a rectangle with an Image and the control on the same entity. The Image is the graphic
    // a finger can hit; a control without one would get no taps here.
    template <typename T>
    T* Control(const std::string& name, Vector2 centre, Vector2 size, Entity* parent = nullptr) {
        RectTransform* rt = Rect(name, centre, size, parent);
        rt->entity().AddComponent<Image>();
        return rt->entity().AddComponent<T>();
    }
    void Tap(Vector2 screen) {
        Input::Script().Tap(0, screen);
        // Two frames let both the press and the release of the tap be handled before the caller
        // checks anything.
        world.AdvanceFrames(2);
    }

    World world;
    Entity* canvas = nullptr;
};

TEST_F(UIControls, InputFieldTakesTypedTextUntilReturnEndsTheEdit) {
    auto* field = Control<InputField>("Name", {0, 0}, {300, 60});
    auto* label = Rect("Text", {0, 0}, {300, 60}, &field->entity())->entity().AddComponent<Text>();
    auto* hint = Rect("Placeholder", {0, 0}, {300, 60}, &field->entity())->entity().AddComponent<Text>();
    // Both texts cover the whole field, so they are taken out of hit-testing and the tap lands on
    // the field's own Image.
    label->raycastTarget = hint->raycastTarget = false;
    field->SetTextComponent(label);
    field->SetPlaceholder(hint);
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    Subscription a = field->onValueChanged.Subscribe([&](const std::string& s) { changes.push_back(s); });
    Subscription b = field->onEndEdit.Subscribe([&](const std::string& s) { ends.push_back(s); });
    // The placeholder shows while the field is empty and hides once there is text.
    EXPECT_TRUE(hint->enabled());

    Tap({500, 250});
    ASSERT_TRUE(field->isFocused());
    // The three escaped bytes are one UTF-8 character, so the field now holds three characters in
    // five bytes.
    Input::Script().TypeText("ab\xE4\xB8\xAD");
    world.Tick(0.02);
    // The backspace must remove that whole character, not its last byte. This leaves ab; x and y
    // fill the limit of 4 and z is dropped.
    Input::Script().TypeText("\bxyz");
    world.Tick(0.02);
    EXPECT_EQ(field->text(), "abxy") << "backspace, then the limit of 4 characters";
    EXPECT_EQ(label->text(), "abxy");
    EXPECT_FALSE(hint->enabled());
    Input::Script().PressKey(KeyCode::Return);
    world.AdvanceFrames(2);
    EXPECT_FALSE(field->isFocused());
    // Changes are reported once per frame of typing, not once per character: the second entry
    // covers the backspace and two letters together.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab\xE4\xB8\xAD", "abxy"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"abxy"}));
}

TEST_F(UIControls, EscapeEndsTheEditAndRestoresTheText) {
    auto* field = Control<InputField>("Pw", {0, 0}, {300, 60});
    field->contentType = InputField::ContentType::Pin;
    // Set before the field gets focus, so this is the text that Escape goes back to.
    field->SetText("12");
    Tap({500, 250});
    Input::Script().TypeText("3a4");
    world.Tick(0.02);
    EXPECT_EQ(field->text(), "1234") << "a PIN takes digits only";
    Input::Script().PressKey(KeyCode::Escape);
    world.Tick(0.02);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "12");
}

TEST_F(UIControls, ToggleGroupKeepsExactlyOneOn) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    auto* low = Control<Toggle>("Low", {-200, 0}, {100, 100});
    auto* high = Control<Toggle>("High", {200, 0}, {100, 100});
    // Switched off before joining, so that low is the one toggle on when the group is formed.
    high->SetIsOnWithoutNotify(false);
    low->SetGroup(group);
    high->SetGroup(group);
    std::vector<bool> lowChanges;
    Subscription s = low->onValueChanged.Subscribe([&](bool on) { lowChanges.push_back(on); });
    // High sits at canvas x 200, which is screen x 700.
    Tap({700, 250});
    EXPECT_TRUE(high->isOn());
    EXPECT_FALSE(low->isOn());
    Tap({700, 250});
    EXPECT_TRUE(high->isOn()) << "the last one on stays on";
    // One entry: low went off when high was first tapped, and the second tap changed nothing.
    EXPECT_EQ(lowChanges, (std::vector<bool>{false}));
}

TEST_F(UIControls, SliderFollowsTheFingerAlongItsTrack) {
    auto* slider = Control<Slider>("Volume", {0, 0}, {400, 40});
    RectTransform* area = Rect("Fill Area", {0, 0}, {400, 40}, &slider->entity());
    RectTransform* fill = Rect("Fill", {0, 0}, {0, 0}, &area->entity());
    // The fill starts with no size of its own; the slider stretches it by moving its anchors.
    slider->SetFillRect(fill);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> values;
    Subscription s = slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    // track from screen x 300 to 700
    Input::Script().Drag(0, {420, 250}, {660, 250}, 3);
    // The press at x 420 gives (420 - 300) / 400 = 0.3, or 3 of 10. The drag ends at 660, giving
    // 0.9, or 9.
    world.AdvanceFrames(6);
    EXPECT_FLOAT_EQ(slider->value(), 9.0f) << "x 660 is 90% of the track";
    EXPECT_FLOAT_EQ(values.front(), 3.0f) << "the press itself sets the value";
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.9f);
}

TEST_F(UIControls, ScrollRectDragMovesContentReportsValueAndCancelsTheClick) {
    auto* scroll = Control<ScrollRect>("ScrollView", {0, 0}, {400, 200});
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stops with the finger, so the positions below are exact.
    scroll->inertia = false;
    RectTransform* content = Rect("Content", {0, 0}, {400, 600}, &scroll->entity());
    // Pivot and anchors on the top edge make the anchored y the distance scrolled: 0 at the top,
    // 400 at the bottom, since 600 units of content slide in a 200 unit view.
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchorMin({0.5f, 1.0f});
    content->SetAnchorMax({0.5f, 1.0f});
    content->SetAnchoredPosition({0, 0});  // top edges together
    scroll->SetContent(content);
    auto* item = Control<Button>("Item", {0, 0}, {400, 100}, &content->entity());
    RectTransform* itemRect = item->GetComponent<RectTransform>();
    itemRect->SetAnchorMin({0.5f, 1.0f});
    itemRect->SetAnchorMax({0.5f, 1.0f});
    // The view's top edge is at canvas y 100, so 100 below it is the centre, screen (500, 250),
    // where the drags start. The press thus lands on the button.
    itemRect->SetAnchoredPosition({0, -100});  // under the view's centre
    int clicks = 0;
    Subscription c = item->onClick.Subscribe([&] { ++clicks; });
    std::vector<Vector2> values;
    Subscription v = scroll->onValueChanged.Subscribe([&](Vector2 p) { values.push_back(p); });
    world.Tick(0.02);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "at the top";

    // a drag starts once past the threshold, from where the finger is then
    Input::Script().Drag(0, {500, 250}, {500, 500}, 5);
    // The finger moves 250 pixels in five steps of 50. The first step goes into passing the
    // threshold, so the content moves 200, half of its 400 range.
    world.AdvanceFrames(8);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back().y, 0.5f);

    Input::Script().Drag(0, {500, 250}, {500, 850}, 2);
    // Two steps of 300, the first again spent on the threshold. The second would take the content
    // from 200 to 500, and it is held at 400.
    world.AdvanceFrames(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400.0f) << "clamped at the bottom";
    const size_t reported = values.size();
    world.AdvanceFrames(3);
    // Three more frames at the limit must not add entries, or listeners would be called on every
    // frame.
    EXPECT_EQ(values.size(), reported) << "no report while nothing moves";
}

TEST_F(UIControls, DropdownShowsTheChosenOption) {
    auto* dd = Control<Dropdown>("Quality", {0, 0}, {300, 60});
    auto* caption = Rect("Label", {0, 0}, {300, 60}, &dd->entity())->entity().AddComponent<Text>();
    caption->raycastTarget = false;
    dd->SetCaptionText(caption);
    dd->AddOptions({"Low", "Medium", "High"});
    // Adding options to an empty list shows the first one without a choice being made.
    EXPECT_EQ(caption->text(), "Low");
    std::vector<int> chosen;
    Subscription s = dd->onValueChanged.Subscribe([&](int v) { chosen.push_back(v); });
    // The caption covers the control but is not a raycast target, so the tap reaches the dropdown
    // and opens its list.
    Tap({500, 250});
    ASSERT_TRUE(dd->IsExpanded());
    dd->Choose(2);
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(caption->text(), "High");
    dd->SetValue(7);
    EXPECT_EQ(dd->value(), 2) << "clamped to the options";
    // Clamping 7 gives 2, the value already set, so SetValue reports nothing and the list keeps
    // the single entry from Choose.
    EXPECT_EQ(chosen, (std::vector<int>{2}));
}

}  // namespace
