// The local player's touch controls, driven by the scripted touch source on
// a 1000 x 500 screen: the joystick zone is the left half of an overlay
// canvas (its centre at screen (250, 250) is the stick's local origin), a
// "UI"-layer button sits top right, and the rest is battlefield.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "netcode/objects/NetworkIdentity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "presentation/input/GameSceneUIController.h"
#include "presentation/input/JoyStick.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"
#include "support/ScopedValue.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using Calls = std::vector<std::string>;

// A tank that notes its skill activations and joystick moves.
template <typename Body>
class NotingTank : public Body {
public:
    // Activations are kept in order as text, the skill's rank followed by the position it was
    // given, so one comparison checks which skill ran, where and how often.
    Calls calls;
    std::vector<Vector2> moves;
    // Replaces the driving code, so a move is only recorded, with the vector exactly as it was
    // delivered and not normalized.
    void JoyStickMove(Vector2 v) override { moves.push_back(v); }
    void InterActivateFirstSkill(const Vector2& p) override { calls.push_back("first " + Where(p)); }
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>&) override {}
    void SetSkill1Property(int) override {}
    // Coordinates are cut to whole pixels, so a swipe that starts at {700, 100} reads "700,100"
    // and float noise in the fraction cannot break the comparison.
    static std::string Where(const Vector2& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
};
class OneSkillTank : public NotingTank<SingleSkillTankBody> {};
class TwoSkillTank : public NotingTank<SkillTankBody> {
public:
    // Shares the list with the first skill, so an activation of the wrong skill shows up as a
    // wrong word and not as a missing entry.
    void InterActivateSecondSkill(const Vector2& p) override { calls.push_back("second " + Where(p)); }
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>&) override {}
};

// A turret that notes what it is asked to fire at.
class NotingTurret : public BaseTurret {
public:
    bool ready = true;
    std::vector<Vector3> shots;
    bool CanFireAndFinishedCD() override { return ready; }
    // Records the target before it answers true, so a shot counts as accepted whatever the value
    // of ready; the caller has to ask CanFireAndFinishedCD itself.
    bool RequestFireAt(const Vector3& target) override {
        shots.push_back(target);
        return true;
    }
    // Hands back the raw hit point, which lets the tests compare a shot directly with the geometry
    // of the ray.
    Vector3 GetPropertyFirePosition(const engine::RaycastHit& hit) override { return hit.point; }
};

class TouchControls : public ::testing::Test {
protected:
    void SetUp() override {
        // The resolution and the data path are set before any entity exists, and the preferences
        // are reloaded from the temporary directory, so the layout and the stored settings start
        // the same in each test.
        engine::Screen::SetResolution(1000, 500);
        engine::Application::SetPersistentDataPath(data.path().string());
        engine::PlayerPrefs::Reload();
        ui = engine::LayerMask::NameToLayer("UI");
        engine::Entity::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::Entity::Create("BattleCanvas");
        canvas->SetLayer(ui);
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        scaler = canvas->AddComponent<engine::CanvasScaler>();
        // The reference equals the screen, so one canvas unit is one pixel and a touch position
        // turns into a stick position by subtracting (250, 250).
        scaler->referenceResolution = {1000, 500};
        canvas->AddComponent<engine::GraphicRaycaster>();

        // The canvas centre is at screen x 500, so an offset of -250 and a width of 500 cover x 0
        // to 500 over the full height.
        zone = Rect("JoyStick", {-250, 0}, {500, 500}, &canvas->transform());
        // The Image makes the zone a target for the raycaster; the three rects below it carry no
        // graphic.
        zone->entity().AddComponent<engine::Image>();
        area = Rect("JoyArea", {0, 0}, {200, 200}, &zone->transform());
        knob = Rect("JoyTouch", {0, 0}, {80, 80}, &zone->transform());
        // The lowest x and y the floating base may take, in the stick's local units.
        corner = Rect("LeftOrigin", {-100, -100}, {1, 1}, &zone->transform());
        // The centre lands at screen (900, 450), so the button covers x 850 to 950 and y 425 to
        // 475, which the cases that touch the button rely on.
        Rect("FireButton", {400, 200}, {100, 50}, &canvas->transform())->entity().AddComponent<engine::Image>();
    }
    void TearDown() override {
        // Drops what a test stored, such as the fixed stick mode, so that it cannot change the
        // stick of the next test.
        engine::PlayerPrefs::DeleteAll();
        engine::Screen::SetResolution(1920, 1080);
    }

    // The entity goes on the UI layer and is placed relative to the centre of its parent. The
    // world owns it; the returned pointer is only for reading and adjusting.
    engine::RectTransform* Rect(const std::string& name, Vector2 at, Vector2 size, engine::Transform* parent) {
        engine::Entity* e = engine::Entity::Create(name, parent);
        e->SetLayer(ui);
        auto* rt = e->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return rt;
    }
    // The stick, listened to; made after the test has set the layout up.
    JoyStick* MakeStick() {
        // The references are filled in before the first frame is stepped, so the stick has its
        // parts when it first updates. A test that needs another setting has to write it before
        // calling this.
        stick = zone->entity().AddComponent<JoyStick>();
        stick->joyArea = area;
        stick->joyTouch = knob;
        stick->leftOrigin = corner;
        // The subscriptions are kept in the fixture because the callbacks write to its members and
        // have to stay connected for the whole test.
        moveSub = JoyStick::onJoyStickMove_Vector2_NotNormalized().Subscribe([this](Vector2 v) { moves.push_back(v); });
        stopSub = JoyStick::onJoyStickStop().Subscribe([this] { ++stops; });
        // One frame passes before a script is written, so frame counts in the tests start at the
        // first scripted touch.
        world.AdvanceFrames(1, 0.02);
        return stick;
    }
    template <typename T>
    T* MakeTank() {
        engine::Entity* e = engine::Entity::Create("Tank");
        e->AddComponent<netcode::NetworkIdentity>();
        T* tank = e->AddComponent<T>();
        // The controller sits on the same entity as the tank and is what turns stick moves and
        // swipes into calls on it.
        e->AddComponent<JoyStickController>();
        world.AdvanceFrames(1, 0.02);
        return tank;
    }
    // The local position of a child of the zone is already in the stick's coordinates, so knob and
    // base compare directly with touch offsets.
    static Vector2 Flat(const engine::RectTransform* rt) {
        const Vector3 p = rt->transform().localPosition();
        return {p.x, p.y};
    }
    void Frames(int n) { world.AdvanceFrames(n, 0.02); }

    engine::World world;
    // Declared after the world, so it is destroyed before it, and the world is current while SetUp
    // creates entities.
    engine::WorldScope scope{world};
    testsupport::TempDir data;
    // Both gates are shared by the whole process. They are opened here and put back at the end,
    // also when a test assigns to them.
    testsupport::ScopedValue<bool> tankGate{BaseTankController::tankControllerTrigger(), true};
    testsupport::ScopedValue<bool> turretGate{BaseTurretController::turretControllerTrigger(), true};
    int ui = 0;
    engine::Entity* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::RectTransform* zone = nullptr;
    engine::RectTransform* area = nullptr;
    engine::RectTransform* knob = nullptr;
    engine::RectTransform* corner = nullptr;
    JoyStick* stick = nullptr;
    std::vector<Vector2> moves;
    int stops = 0;
    engine::Subscription moveSub;
    engine::Subscription stopSub;
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// ---------------------------------------------------------------- joystick

TEST_F(TouchControls, ADragOf400UnitsHoldsTheKnobOnTheRimAndSendsAUnitVectorEveryHeldFrame) {
    MakeStick();
    // The finger travels (240, 320), a length of 400, beyond the knob's reach of 180. The press
    // takes frame 1, the held frames are 2 to 4 and the lift comes in frame 5, which is why four
    // frames give three moves and no stop.
    Input::Script().TouchBegin(0, {250, 250}).Wait().TouchMove(0, {250 + 240, 250 + 320}).Wait(3).TouchEnd(0);
    Frames(4);
    ExpectNear(Flat(knob), {108, 144});  // 180 along (0.6, 0.8)
    ASSERT_EQ(moves.size(), 3u) << "one per held frame, also while the finger rests";
    for (const Vector2& v : moves) {
        ExpectNear(v, {0.6f, 0.8f});
        EXPECT_NEAR(v.magnitude(), 1.0f, 1e-5f);
    }
    EXPECT_EQ(stops, 0);
    Frames(1);
    EXPECT_EQ(stops, 1);
    ExpectNear(Flat(knob), {0, 0});
    ExpectNear(Flat(area), {0, 0});
    // -1 means that no finger holds the stick, so the next press can take it.
    EXPECT_EQ(stick->fingerIndex, -1);
}

TEST_F(TouchControls, APressAndLiftWithoutMovingSendsNoMoveAndOneStopAndNeverShowsTheBase) {
    MakeStick();
    // The touch is at local (60, 80), away from the origin, so a base placed by mistake would be
    // seen in the check that follows.
    Input::Script().TouchBegin(3, {310, 330}).Wait(4).TouchEnd(3);
    Frames(4);
    ExpectNear(Flat(area), {0, 0});  // the floating base is not placed
    EXPECT_FALSE(stick->started);
    Frames(1);
    EXPECT_TRUE(moves.empty());
    // The lift is reported even though no move came before it, so listeners must accept a stop
    // without a move.
    EXPECT_EQ(stops, 1);
}

TEST_F(TouchControls, TheFloatingBaseIsClampedToLeftOriginAxisByAxis) {
    struct Case {
        const char* what;
        Vector2 touch;  // screen
        Vector2 base;   // stick local
    };
    // Subtracting (250, 250) gives the wanted base, then each axis is raised to -100 if it is
    // lower: {50, 300} is local (-200, 50) and becomes (-100, 50), while {330, 320} is (80, 70)
    // and stays.
    const Case cases[] = {
        {"left of it", {50, 300}, {-100, 50}},
        {"below it", {300, 50}, {50, -100}},
        {"left and below", {60, 60}, {-100, -100}},
        {"inside", {330, 320}, {80, 70}},
    };
    MakeStick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moves.clear();
        // The base is placed once the finger moves, so each case pushes 36 to the right. The base
        // is checked after two frames, before the lift; the third frame delivers the lift and
        // frees the stick for the next case.
        Input::Script().TouchBegin(0, c.touch).Wait().TouchMove(0, c.touch + Vector2(36, 0)).Wait().TouchEnd(0);
        Frames(2);
        ExpectNear(Flat(area), c.base);
        ASSERT_FALSE(moves.empty());
        Frames(1);
    }
}

TEST_F(TouchControls, FixedModeMeasuresFromTheBaseAndMovesInTheFrameOfTheTouch) {
    // Stored before the stick is made, so the stick is in fixed mode from its first frame.
    LocalDBCtrl::SetBool("FixedJoyStickMode", true);
    MakeStick();
    Input::Script().TouchBegin(0, {280, 290}).Wait().TouchEnd(0);
    Frames(1);
    ASSERT_EQ(moves.size(), 1u);
    // The touch is (30, 40) from the centre, a length of 50 and inside the reach of 180, so the
    // knob follows it unclamped and the vector has a length of about 0.28. A floating stick would
    // send nothing for a press alone.
    ExpectNear(moves[0], {30.0f / 180, 40.0f / 180});
    ExpectNear(Flat(knob), {30, 40});
    Frames(1);
    EXPECT_EQ(stops, 1);
}

TEST_F(TouchControls, TouchesThatStartOffTheZoneOrOfAnotherFingerAreIgnored) {
    MakeStick();
    // The finger goes down at x 700, outside the zone that ends at 500, and then slides in. Where
    // the touch began decides, so neither the 50 unit push inside the zone nor the lift may reach
    // the stick.
    Input::Script()
        .TouchBegin(0, {700, 250})
        .Wait()
        .TouchMove(0, {250, 250})
        .Wait()
        .TouchMove(0, {300, 250})
        .Wait()
        .TouchEnd(0);
    Frames(4);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(stops, 0);
}

TEST_F(TouchControls, TheTouchZoneGrowsByHalfTheWidthBeyondTheReferenceLayout) {
    struct Case {
        float reference;
        float zoneWidth;
    };
    for (const Case& c : {Case{1000, 500}, Case{1200, 500}, Case{800, 200 + 100}}) {
        SCOPED_TRACE(c.reference);
        scaler->referenceResolution = {c.reference, 500};
        // The stick may change the width, so it is put back to 500 for each case; otherwise a case
        // would start from the result of the one before.
        zone->SetSizeDelta({500, 500});
        JoyStick* s = zone->entity().AddComponent<JoyStick>();
        s->joyArea = area;
        Frames(1);
        EXPECT_FLOAT_EQ(zone->rect().width, c.zoneWidth);
        // Removed at once, so two sticks never share the zone.
        engine::Object::DestroyImmediate(s);
    }
}

// ---------------------------------------------------------------- swipes

TEST_F(TouchControls, VerticalSwipesOffTheInterfaceStartTheSkillOfTheirDirection) {
    struct Case {
        const char* what;
        bool twoSkills;
        Vector2 from, to;
        Calls calls;
    };
    // A swipe counts as vertical when its height is greater than its width: 200 against 10 starts
    // a skill, while 100 against 100 and 50 against 200 do not. The start point decides whether
    // the interface takes the swipe, and it is also the position the skill receives.
    const Case cases[] = {
        {"up, one skill", false, {700, 100}, {710, 300}, {"first 700,100"}},
        {"down, one skill", false, {700, 300}, {710, 100}, {}},
        {"up, two skills", true, {700, 100}, {690, 300}, {"first 700,100"}},
        {"down, two skills", true, {700, 300}, {710, 100}, {"second 700,300"}},
        {"exactly diagonal", true, {600, 100}, {700, 200}, {}},
        {"mostly sideways", true, {600, 100}, {800, 150}, {}},
        {"from the button", true, {900, 450}, {900, 250}, {}},
        {"from the joystick", true, {250, 100}, {250, 300}, {}},
    };
    MakeStick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls calls;
        if (c.twoSkills) {
            auto* tank = MakeTank<TwoSkillTank>();
            Input::Script().Drag(1, c.from, c.to, 4);
            Frames(6);
            // Copied out because the list belongs to the tank, which is destroyed in the next
            // step. The destruction keeps its controller from also reacting to the swipe of the
            // next case.
            calls = tank->calls;
            engine::Object::DestroyImmediate(&tank->entity());
        } else {
            auto* tank = MakeTank<OneSkillTank>();
            Input::Script().Drag(1, c.from, c.to, 4);
            Frames(6);
            calls = tank->calls;
            engine::Object::DestroyImmediate(&tank->entity());
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(TouchControls, OnlyTheLatestFingerDownOffTheInterfaceCanStartASkill) {
    MakeStick();
    auto* tank = MakeTank<TwoSkillTank>();
    // Finger 1 goes down while finger 0 is still held and takes over the swipe. Both then rise by
    // 200 in the same frame, so the start point in the one recorded call shows which finger was
    // followed.
    Input::Script()
        .TouchBegin(0, {600, 100})
        .Wait()
        .TouchBegin(1, {800, 100})
        .Wait()
        .TouchMove(0, {600, 300})
        .TouchMove(1, {800, 300})
        .Wait()
        .TouchEnd(0)
        .Wait()
        .TouchEnd(1);
    Frames(5);
    EXPECT_EQ(tank->calls, (Calls{"first 800,100"}));
}

TEST_F(TouchControls, AnOpenAlertDropsJoystickMovesButNotSwipes) {
    MakeStick();
    auto* tank = MakeTank<TwoSkillTank>();
    engine::Entity::Create("AlertView")->AddComponent<AlertView>();
    // Makes sure the alert is really seen; without this the empty list of tank moves could have
    // another cause.
    ASSERT_TRUE(JoyStickController::AlertShowing());
    // The first drag starts on the stick and the second off the interface, going down, so the two
    // paths are tried one after the other under the same alert.
    Input::Script().Drag(0, {250, 250}, {300, 250}, 2).Wait().Drag(1, {700, 300}, {700, 100}, 4);
    Frames(10);
    EXPECT_FALSE(moves.empty()) << "the stick itself still moves";
    EXPECT_TRUE(tank->moves.empty());
    EXPECT_EQ(tank->calls, (Calls{"second 700,300"}));
}

TEST_F(TouchControls, JoystickMovesDriveTheTankOnlyWhileTheGateIsOpen) {
    MakeStick();
    auto* tank = MakeTank<OneSkillTank>();
    Input::Script().Drag(0, {250, 250}, {250, 340}, 1).Wait().Drag(1, {700, 100}, {700, 300}, 4);
    // This frame delivers only the press, which sends no move in floating mode, so nothing reaches
    // the tank before the gate closes.
    Frames(1);
    BaseTankController::tankControllerTrigger() = false;
    Frames(9);
    EXPECT_TRUE(tank->moves.empty());
    // The gate also stops swipes: the upward drag of finger 1 would otherwise have recorded "first
    // 700,100".
    EXPECT_TRUE(tank->calls.empty());
    BaseTankController::tankControllerTrigger() = true;
    Input::Script().Drag(0, {250, 250}, {250, 340}, 1);
    Frames(3);
    ASSERT_EQ(tank->moves.size(), 1u);
    // A push of 90 out of a reach of 180 gives 0.5, so the tank receives the strength of the push
    // and not just its direction.
    ExpectNear(tank->moves[0], {0, 0.5f});
}

// ---------------------------------------------------------------- taps

// A camera 10 above and 10 behind the origin looking at it, a ground box
// on "Default" with its top at y 0, a tank box on "Tank" in the line of
// sight, and the local tank's turret with its gun root 1.5 up.
class TapToFire : public TouchControls {
protected:
    void SetUp() override {
        // The base comes first, because the taps need its screen size, event system and button.
        TouchControls::SetUp();
        engine::Entity* cam = engine::Entity::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 10, -10});
        // Pitched down by 45 degrees, the view axis runs from (0, 10, -10) through (0, 5, -5) to
        // the origin.
        cam->transform().SetRotation(engine::Quaternion::Euler(45, 0, 0));
        cam->AddComponent<engine::Camera>();
        ground = engine::Entity::Create("Ground");
        ground->transform().SetPosition({0, -1, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({100, 2, 100});
        engine::Entity* other = engine::Entity::Create("OtherTank");
        other->SetLayer(engine::LayerMask::NameToLayer("Tank"));
        // The box is centred on the view axis, which enters it at (0, 6, -6). A ray that did not
        // skip this layer would aim there and not at the ground.
        other->transform().SetPosition({0, 5, -5});
        other->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        engine::Entity* t = engine::Entity::Create("Turret");
        turret = t->AddComponent<NotingTurret>();
        engine::Entity* gun = engine::Entity::Create("GunRoot", &t->transform());
        gun->transform().SetLocalPosition({0, 1.5f, 0});
        turret->gunRoot = &gun->transform();
        t->AddComponent<TapTurretController>();
        // Hands the positions set above to the physics scene before the first ray is cast.
        engine::Physics::SyncTransforms();
        Frames(1);
    }
    engine::Entity* ground = nullptr;
    NotingTurret* turret = nullptr;
};

TEST_F(TapToFire, ATapAimsAtTheGroundUnderItThroughTanks) {
    // The middle of the screen, whose ray is the view axis. It lies on the right edge of the
    // joystick zone and counts as off the interface.
    Input::Script().Tap(0, {500, 250});
    Frames(2);
    ASSERT_EQ(turret->shots.size(), 1u);
    EXPECT_NEAR(turret->shots[0].x, 0, 1e-3f);
    EXPECT_NEAR(turret->shots[0].y, 0, 1e-3f);
    EXPECT_NEAR(turret->shots[0].z, 0, 1e-3f);
}

TEST_F(TapToFire, ATapOnOpenGroundlessViewAimsWhereTheRayCrossesTheGunRootHeight) {
    // With the ground gone the ray still meets the tank box, which is skipped, so the aim falls
    // back to the height of the gun root. Going from y 10 to 1.5 takes 8.5 down and 8.5 forward,
    // which gives z -1.5.
    ground->SetActive(false);
    Input::Script().Tap(0, {500, 250});
    Frames(2);
    ASSERT_EQ(turret->shots.size(), 1u);
    EXPECT_NEAR(turret->shots[0].y, 1.5f, 1e-3f);
    EXPECT_NEAR(turret->shots[0].z, -1.5f, 1e-3f) << "45 degrees down from (0, 10, -10)";
}

TEST_F(TapToFire, TapsFireOnlyWhenReadyOffTheInterfaceAndWithTheGateOpen) {
    struct Case {
        const char* what;
        bool ready, gate;
        Vector2 at;
        size_t shots;
    };
    // Each case after the first changes one condition of the case that fires, so a failure points
    // at that condition.
    const Case cases[] = {
        {"ready", true, true, {500, 250}, 1},
        {"cooling down", false, true, {500, 250}, 0},
        {"gate closed", true, false, {500, 250}, 0},
        {"on the button", true, true, {900, 450}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turret->shots.clear();
        turret->ready = c.ready;
        BaseTurretController::turretControllerTrigger() = c.gate;
        // The 30 idle frames, 0.6 s, keep the tap of one case apart from the tap of the next.
        Input::Script().Tap(0, c.at).Wait(30);
        Frames(32);
        EXPECT_EQ(turret->shots.size(), c.shots);
    }
}

TEST_F(TapToFire, ADoubleTapFiresAsWellAsItsFirstTap) {
    // The second tap follows after three frames and 5 pixels away; neither of the two taps may
    // swallow the other.
    Input::Script().Tap(0, {500, 250}).Wait(3).Tap(0, {505, 250});
    Frames(6);
    EXPECT_EQ(turret->shots.size(), 2u);
}

// ---------------------------------------------------------------- skill show

TEST(GameSceneUI, TheSkillShowSceneSwapsTheControlsForTheRecordingInterface) {
    struct Case {
        const char* scene;
        bool controls;
    };
    const Case cases[] = {{"Game_SHOW_E1", false}, {"Game_SA_E1_0", true}};
    testsupport::TempDir root;
    // Both scenes are written without entities, so the objects created below are the ones the
    // controller has to deal with.
    for (const Case& c : cases) root.Write(std::string("Scenes/") + c.scene + ".scene", R"({ "entities": [] })");
    engine::Resources::SetRoot(root.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::World world;
        // Each case gets a world of its own, so the scene and objects of one cannot affect the
        // other.
        engine::WorldScope scope(world);
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene));
        auto* ui = world.CreateEntity("BattleUI")->AddComponent<GameSceneUIController>();
        ui->joystick = world.CreateEntity("JoyStick");
        ui->pauseView = world.CreateEntity("Pause");
        ui->movieUI = world.CreateEntity("MovieUI");
        // Starts hidden while the joystick and the pause button start shown, so the show scene has
        // to flip all three and the ordinary level has to leave them as they are.
        ui->movieUI->SetActive(false);
        world.AdvanceFrames(1, 0.02);
        EXPECT_EQ(ui->joystick->activeSelf(), c.controls);
        EXPECT_EQ(ui->pauseView->activeSelf(), c.controls);
        EXPECT_EQ(ui->movieUI->activeSelf(), !c.controls);
    }
    // The resource root is shared by the whole process, and the temporary directory disappears
    // with this test.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

}  // namespace
}  // namespace game
