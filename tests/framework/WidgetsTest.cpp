/*
 * Checks small UI components one at a time: generated meshes, sprite lookup, flickering colour,
 * typed text, clip playback, event relay, frame animation and a few simple widgets. Most tests
 * build a world first, because entities are created in the current one, then attach the component,
 * set its fields and step frames of a chosen length before reading the result. Where a component
 * reads its fields as it wakes, its entity is kept inactive until they are filled in. The expected
 * values follow from the frame lengths, so changing a step means working them out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimationCtrl.h"
#include "framework/ui/EventTriggerListener.h"
#include "framework/ui/SimpleToggle.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/SpriteFlicker.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/TController.h"
#include "framework/ui/TankUIShadow.h"
#include "framework/ui/ThickImage.h"
#include "framework/ui/TypeWriterEffect.h"
#include "framework/ui/UIFrameAnimationPlayer.h"

namespace game {
namespace {

// Needs a live World, which each caller declares first, since the entity is created in the current
// one.
engine::RectTransform* Rect(engine::Vector2 size) {
    auto* rt = engine::Entity::Create("Widget")->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

// ---- mesh generators

TEST(ThickImage, BuildsAShadowFaceAndAFrontFaceLiftedByTheThickness) {
    engine::World world;
    engine::Texture2D atlas(64, 64);
    engine::Sprite square("Square", &atlas, engine::Rect(0, 0, 64, 64));
    auto* image = Rect({200, 100})->entity().AddComponent<ThickImage>();
    image->SetColor(engine::Color(1, 0, 0, 1));
    image->shadowColor = engine::Color(0, 0, 0, 1);

    // Asking for the vertices builds the mesh, so the plain version is already in place when the
    // sprite is set and has to be replaced.
    const size_t plainCount = image->vertices().size();
    EXPECT_NE(plainCount, 8u) << "no sprite: the ordinary image mesh";

    // In a 200 by 100 rect the face is a square with the shorter side, 100, so its corners lie 50
    // from the centre on both axes.
    image->SetSprite(&square);
    image->SetVerticesDirty();
    const auto& v = image->vertices();
    ASSERT_EQ(v.size(), 8u);
    const float xs[4] = {-50, -50, 50, 50}, ys[4] = {-50, 50, 50, -50};  // the centred square
    // Vertices 0 to 3 are the front face in the image's colour at z -0.2, and 4 to 7 the shadow
    // face in shadowColor at z 0. Both go round the corners in the same order, hence i % 4.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].position.x, xs[i % 4]);
        EXPECT_FLOAT_EQ(v[i].position.y, ys[i % 4]);
        EXPECT_FLOAT_EQ(v[i].position.z, i < 4 ? -0.2f : 0.0f);
        const engine::Color32 expected = i < 4 ? engine::Color32(255, 0, 0, 255) : engine::Color32(0, 0, 0, 255);
        EXPECT_EQ(v[i].color.r, expected.r);
        EXPECT_EQ(v[i].color.g, expected.g);
    }
    // The indices name the shadow's vertices before the front's, although they are stored after
    // them: triangles drawn later cover earlier ones, so the front face ends up on top.
    EXPECT_EQ(image->indices(), (std::vector<int>{4, 5, 6, 6, 7, 4, 0, 1, 2, 2, 3, 0})) << "shadow first";
}

TEST(TankUIShadow, DoublesTheStreamWithTheRecolouredHalfFirst) {
    engine::World world;
    engine::Entity& e = Rect({100, 100})->entity();
    auto* image = e.AddComponent<engine::Image>();
    image->SetColor(engine::Color(1, 1, 1, 0.5f));
    // Counted before the shadow component exists, to serve as the size of one half of the doubled
    // stream.
    const size_t before = image->indices().size();  // the stream has one vertex per index
    auto* shadow = e.AddComponent<TankUIShadow>();
    shadow->effectColor = engine::Color(0, 0, 1, 1);
    shadow->offset = 2.0f;
    // effectColor and offset are plain fields, so the mesh has to be marked for rebuilding after
    // they are set.
    image->SetVerticesDirty();
    const auto& v = image->vertices();
    ASSERT_EQ(v.size(), 2 * before);
    // Vertex i is the shadow and vertex before + i its original. The shadow turns blue, and as
    // effectColor is opaque it keeps the original's half alpha; the original stays white and moves
    // 2 towards negative z.
    for (size_t i = 0; i < before; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].color.b, 255);
        EXPECT_EQ(v[i].color.r, 0);
        EXPECT_EQ(v[i].color.a, 255 * v[before + i].color.a / 255) << "alpha scaled by the vertex's own";
        EXPECT_EQ(v[before + i].color.r, 255) << "the copy keeps its colour";
        EXPECT_FLOAT_EQ(v[before + i].position.z, v[i].position.z - 2.0f);
    }
}

// ---- sprite pool

TEST(SpritePoolController, KeepsTheFirstSpriteOfANameAndFallsBackToTheFirstOfItsArray) {
    // The atlas and the sprites are declared before the world, so they outlive the controllers
    // that point to them.
    engine::Texture2D atlas(64, 64);
    engine::Sprite speed("Speed", &atlas, engine::Rect(0, 0, 8, 8));
    engine::Sprite shield("Shield", &atlas, engine::Rect(8, 0, 8, 8));
    engine::Sprite otherShield("Shield", &atlas, engine::Rect(16, 0, 8, 8));
    engine::World world;
    auto* first = engine::Entity::Create("Pool");
    // Inactive while the array is filled, so that the controller already has its sprites when it
    // wakes.
    first->SetActive(false);
    first->AddComponent<SpritePoolController>()->buffSprites = {&speed, &shield};
    first->SetActive(true);
    EXPECT_EQ(SpritePoolController::GetBuffImg("Shield"), &shield);
    EXPECT_EQ(SpritePoolController::GetBuffImg("Nothing"), &speed);

    // Removing the controller takes away the fall-back only. Sprites already registered by name
    // can still be found, as the second pool shows.
    engine::Object::DestroyImmediate(first);  // its scene is gone
    EXPECT_EQ(SpritePoolController::GetBuffImg("Nothing"), nullptr) << "no controller, no fall-back";
    auto* e = engine::Entity::Create("Pool");
    e->SetActive(false);
    e->AddComponent<SpritePoolController>()->buffSprites = {&otherShield};
    e->SetActive(true);
    // The second pool brings another sprite called Shield, but the name is already taken and keeps
    // its first sprite. An unknown name does follow the new controller, whose array starts with
    // otherShield.
    EXPECT_EQ(SpritePoolController::GetBuffImg("Shield"), &shield) << "the maps outlive scenes";
    EXPECT_EQ(SpritePoolController::GetBuffImg("Nothing"), &otherShield);
}

// ---- flicker and typewriter

TEST(SpriteFlicker, ReachesTheTargetTwicePerDuration) {
    engine::World world;
    engine::Entity& e = Rect({10, 10})->entity();
    auto* image = e.AddComponent<engine::Image>();
    image->SetColor(engine::Color(0, 0, 0, 1));
    auto* flicker = e.AddComponent<SpriteFlicker>();
    flicker->SetTargetColor(engine::Color(1, 1, 1, 1));
    flicker->StartFlicker();
    // real time 0, 0.25, 0.5, 0.75, 1.0: target, origin, target, origin, target
    for (float expected : {1.0f, 0.0f, 1.0f, 0.0f, 1.0f}) {
        world.AdvanceFrames(1, 0.25);
        EXPECT_NEAR(image->color().r, expected, 1e-4f);
    }
    // The last step left the image at the target colour, so the 0 read next shows that stopping
    // puts the original black back instead of freezing the current colour.
    flicker->StopFlicker();
    EXPECT_EQ(image->color().r, 0.0f);
    EXPECT_EQ(flicker->timeIndex, 0.0f);
}

class TypeWriter : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Entity* e = engine::Entity::Create("Dialog");
        e->SetActive(false);
        view = e->AddComponent<TController>();
        view->disableAfterFinish = false;  // keep the entity up so the routine can run
        label = engine::Entity::Create("Label", &e->transform())->AddComponent<engine::Text>();
        // Set before the entity is activated, because the writer takes the label's text as what it
        // has to type and blanks the label. The first two characters are three bytes each in
        // UTF-8, so typing byte by byte would show broken text.
        label->SetText("开战!");
        writer = e->AddComponent<TypeWriterEffect>();
        writer->typeDelay = 0.1f;
        e->SetActive(true);
    }
    engine::World world;
    TController* view = nullptr;
    engine::Text* label = nullptr;
    TypeWriterEffect* writer = nullptr;
};

TEST_F(TypeWriter, TypesOneCharacterPerDelayEachTimeTheViewOpens) {
    EXPECT_EQ(label->text(), "");
    view->Play(true);               // no tweens: the opening finishes at once
    std::vector<std::string> seen;  // each text as it first appears
    // The first character appears in the first frame, the second after 0.1 s and the third after
    // 0.2 s, so ten frames of 0.05 s are more than enough. Recording only changes makes the list
    // independent of how many frames each text stays up.
    for (int i = 0; i < 10; ++i) {
        world.AdvanceFrames(1, 0.05);
        if (seen.empty() || seen.back() != label->text()) seen.push_back(label->text());
        if (i == 2) {
            EXPECT_EQ(label->text(), "开战") << "0.15 s in: two characters";
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"开", "开战", "开战!"}));
}

TEST_F(TypeWriter, AfterTheViewClosesLaterOpeningsNoLongerType) {
    view->Play(false);
    view->Play(true);
    // Half a second would be enough for all three characters, so an empty label means that typing
    // never started.
    world.AdvanceFrames(5, 0.1);
    EXPECT_EQ(label->text(), "");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// ---- legacy animation and pointer relay

constexpr const char* kLid = R"({"name": "Turret", "children": [{"name": "Lid"}],
  "components": [{"type": "Animation", "playAutomatically": false, "clip": "Open", "clips": [
    {"name": "Open", "length": 1, "wrapMode": "Once", "curves": [
      {"path": "Lid", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]}]}]})";

// The clip raises Lid from y 0 to y 2 in one second, so the height shows how far playback has
// come.
TEST(AnimationCtrl, PlayingBackAfterAFinishedForwardPlayRunsTheWholeClipFromItsEnd) {
    engine::World world;
    auto tpl = engine::ParseEntityTemplate("Turret", kLid);
    ASSERT_NE(tpl, nullptr);
    engine::Entity* turret = engine::Instantiate(*tpl);
    engine::Transform* lid = turret->transform().Find("Lid");
    AnimationCtrl ctrl;
    ctrl.ani = turret->GetComponent<engine::Animation>();
    EXPECT_FLOAT_EQ(ctrl.Length(), 1.0f);

    ctrl.PlayForward();
    // 1.5 s runs past the end of the one-second clip. In Once mode the clip then stops and its
    // time goes back to 0, which is the state PlayBack has to cope with.
    world.AdvanceFrames(15, 0.1);
    EXPECT_NEAR(lid->localPosition().y, 2.0f, 1e-4f);
    ctrl.PlayForwardIfNotPlayed();  // already forward: nothing
    EXPECT_FALSE(ctrl.IsPlaying());

    // Played backwards from time 0 the clip would be over at once, so PlayBack first moves the
    // time to the full length, 1.0. Half a second later the lid is at about y 1, and after another
    // second it is down at 0.
    ctrl.PlayBack();
    EXPECT_FLOAT_EQ(ctrl.AniTime(), 1.0f) << "a reset time jumps to the end";
    world.AdvanceFrames(5, 0.1);
    EXPECT_NEAR(lid->localPosition().y, 1.0f, 0.05f);
    world.AdvanceFrames(10, 0.1);
    EXPECT_NEAR(lid->localPosition().y, 0.0f, 1e-4f);

    // Both calls pose the lid at once: no frame is stepped before the position is read.
    ctrl.SetToEnd();
    EXPECT_NEAR(lid->localPosition().y, 2.0f, 1e-4f);
    ctrl.ResetToStart();
    EXPECT_NEAR(lid->localPosition().y, 0.0f, 1e-4f);
}

TEST(EventTriggerListener, RelaysEachEventWithItsOwnEntityAndIsAddedOnce) {
    engine::World world;
    engine::Entity* button = engine::Entity::Create("Button");
    EventTriggerListener* listener = EventTriggerListener::GetListener(*button);
    // The first call adds the component and the second finds it, so callers may ask for the
    // listener repeatedly without stacking up relays on one entity.
    EXPECT_EQ(EventTriggerListener::GetListener(*button), listener);
    std::vector<std::string> heard;
    auto click = listener->onPointerClick.Subscribe([&](engine::Entity& e) { heard.push_back("click " + e.name()); });
    auto cancel = listener->onCancel.Subscribe([&](engine::Entity& e) { heard.push_back("cancel " + e.name()); });
    int configured = 0;
    // This entry belongs to the trigger the listener is built on. OnPointerClick raises only the
    // listener's own event, so code that relies on configured entries gets no call through it.
    auto entry =
        listener->On(engine::EventTriggerType::PointerClick).Subscribe([&](engine::BaseEventData&) { ++configured; });
    engine::PointerEventData pointer(nullptr);
    engine::BaseEventData base(nullptr);
    listener->OnPointerClick(pointer);
    listener->OnCancel(base);
    listener->OnDrag(pointer);  // no callback set: nothing
    EXPECT_EQ(heard, (std::vector<std::string>{"click Button", "cancel Button"}));
    EXPECT_EQ(configured, 0) << "the trigger's own entries are not run";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// ---- one-line components

TEST(UIFrameAnimationPlayer, StepsThroughItsFramesInRealTimeAlsoWhilePaused) {
    engine::World world;
    engine::Texture2D atlas(64, 16);
    std::vector<std::unique_ptr<engine::Sprite>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(
            std::make_unique<engine::Sprite>("F" + std::to_string(i), &atlas, engine::Rect(16.0f * i, 0, 16, 16)));
    engine::Entity& e = Rect({16, 16})->entity();
    e.SetActive(false);
    auto* player = e.AddComponent<UIFrameAnimationPlayer>();
    player->image = e.AddComponent<engine::Image>();
    player->fps = 10;
    for (const auto& f : frames) player->frameSprites.emplace_back(f.get());
    e.SetActive(true);
    // With the time scale at 0 scaled time stands still, so the frames can change only if the
    // player uses real time.
    engine::Time::SetTimeScale(0);

    std::vector<int> shown;         // each frame as it first shows
    for (int i = 0; i < 11; ++i) {  // 0.66 s: a change every second frame (0.12 s > 0.1 s)
        world.AdvanceFrames(1, 0.06);
        // The image has no sprite until the first change, so those steps are skipped. That is why
        // the list starts at 1, and 0 appears only after the wrap from frame 3.
        if (player->image->sprite() && (shown.empty() || shown.back() != player->currentFrame))
            shown.push_back(player->currentFrame);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
    engine::Time::SetTimeScale(1);
}

TEST(SimpleToggle, TheCheckMarkIsTheStateAndAClickOnlyReports) {
    engine::World world;
    engine::Entity& e = Rect({10, 10})->entity();
    auto* toggle = e.AddComponent<SimpleToggle>();
    toggle->checkMark = e.AddComponent<engine::Image>();
    int clicks = 0;
    auto sub = toggle->onClick.Subscribe([&] { ++clicks; });
    toggle->SetIsOn(false);
    EXPECT_FALSE(toggle->isOn());
    engine::PointerEventData pointer(nullptr);
    // The click raises onClick but leaves the mark off. Whoever listens has to call SetIsOn for
    // the toggle to change.
    toggle->OnPointerClick(pointer);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(toggle->isOn());
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->isOn());
}

TEST(SimpleFPSText, ShowsTheRateAndTheWholeMilliseconds) {
    engine::World world;
    engine::Entity& e = Rect({100, 20})->entity();
    auto* fps = e.AddComponent<SimpleFPSText>();
    fps->fpsText = e.AddComponent<engine::Text>();
    // A frame of 0.04 s gives 1 / 0.04 = 25 frames per second and 0.04 * 1000 = 40 ms.
    world.AdvanceFrames(2, 0.04);
    EXPECT_EQ(fps->fpsText->text(), "FPS:25 40ms");
}

TEST(Spinner, TurnsAboutItsAxisInScaledTime) {
    struct Case {
        Spinner::Axis axis;
        engine::Vector3 expected;  // local Euler angles after 1 s at 30 degrees per second
    };
    // Each case builds its own world, so the second spinner starts from no rotation and with no
    // spinner of the first case beside it.
    for (const Case c : {Case{Spinner::Axis::up, {0, 30, 0}}, Case{Spinner::Axis::right, {30, 0, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        engine::World world;
        auto* spinner = engine::Entity::Create("Fan")->AddComponent<Spinner>();
        spinner->axis = c.axis;
        // Ten steps of 0.1 s make the one second that the expected angles are for. The speed is
        // not set here, so the test relies on the component's default.
        world.AdvanceFrames(10, 0.1);
        const engine::Vector3 e = spinner->transform().localEulerAngles();
        EXPECT_NEAR(e.x, c.expected.x, 0.5f);
        EXPECT_NEAR(e.y, c.expected.y, 0.5f);
        EXPECT_NEAR(e.z, c.expected.z, 0.5f);
    }
}

}  // namespace
}  // namespace game
