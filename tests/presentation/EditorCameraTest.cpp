// The level editor's pan-and-pinch camera and the skill show's recording
// presets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Selectable.h"
#include "presentation/camera/EditorCamera.h"
#include "touch/Gesture.h"

namespace game {
namespace {

using engine::Vector3;

// target > distance node > main camera, looking down at 45 degrees from the north
struct EditorRig {
    // The scope refers to the world, so the world is declared first. Members are destroyed in
    // reverse order, and the scope therefore goes before the world it points at.
    engine::World world;
    engine::WorldScope scope{world};
    engine::Entity* target = nullptr;
    engine::Entity* distance = nullptr;
    SwipePinchController* control = nullptr;

    // The pitch sits on the target and the 20 units on its child's local z, so panning moves one
    // node and pinching the other without disturbing each other. The controller gets the distance
    // node by hand. One frame runs before a test sends gestures.
    EditorRig() {
        target = world.CreateEntity("Target");
        target->transform().SetLocalPosition({20, 0, 20});
        target->transform().SetRotation(engine::Quaternion::Euler(45, 0, 0));
        distance = world.CreateEntity("Distance", &target->transform());
        distance->transform().SetLocalPosition({0, 0, -20});
        engine::Entity* cam = world.CreateEntity("Main Camera", &distance->transform());
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        control = target->AddComponent<SwipePinchController>();
        control->distanceTrans = &distance->transform();
        world.AdvanceFrames(1);
    }
    // Both gesture builders put the touch at (-1000, -1000), off the screen, so a pan test depends
    // on the delta alone and a pinch test on the finger distance alone.
    static touch::Gesture Finger(float dx, float dy) {
        touch::Gesture g;
        g.touchCount = 1;
        g.position = {-1000, -1000};
        g.deltaPosition = {dx, dy};
        return g;
    }
    static touch::Gesture Pair(float fingerDistance) {
        touch::Gesture g;
        g.touchCount = 2;
        g.position = {-1000, -1000};
        g.twoFingerDistance = fingerDistance;
        return g;
    }
};

TEST(EditorCamera, APanMovesTheGroundWithTheFingerAndStopsAtTheBoxOnEachAxis) {
    EditorRig r;
    // A copy, not a reference, because the target moves during the test and the first pan is
    // measured against this point.
    const Vector3 start = r.target->transform().localPosition();
    r.control->OnSwipeStart(EditorRig::Finger(0, 0));
    EXPECT_TRUE(SwipePinchController::InCameraControl());
    // World units per screen pixel at the target's distance. A view with a half angle of 30
    // degrees is 2 * 20 * tan 30 = 23.09 units high at 20 units, and dividing by the screen height
    // in pixels gives the share of one pixel. At a height of 1080 that would be about 0.021.
    const float pixel = 20 * std::tan(30 * engine::Mathf::Deg2Rad) * 2 / engine::Screen::height();
    EXPECT_NEAR(r.control->moveMulti, pixel, 1e-5f);
    r.control->OnSwipe(EditorRig::Finger(0, -100));  // finger down: the point moves north
    // The sign flips: a delta of -100 pixels raises z by 100 * pixel. The 45 degree pitch does not
    // shorten the step on the ground, and x must not drift.
    EXPECT_NEAR(r.target->transform().localPosition().z, start.z + 100 * pixel, 1e-3f);
    EXPECT_NEAR(r.target->transform().localPosition().x, start.x, 1e-3f);

    // A far pan to the north-east stops at the box on x and z, and the height
    // stays where it was.
    r.control->OnSwipe(EditorRig::Finger(-1e6f, -1e6f));
    EXPECT_NEAR(r.target->transform().localPosition().x, 50, 1e-3f) << "east limit";
    EXPECT_NEAR(r.target->transform().localPosition().z, 40, 1e-3f) << "north limit";
    EXPECT_NEAR(r.target->transform().localPosition().y, 0, 1e-3f);
    // A million pixels is far more than the box is wide at any ordinary screen height, so only the
    // clamp can explain the result. Together with the pan above this fixes the default box at 0 to
    // 50 on x and 0 to 40 on z.
    r.control->OnSwipe(EditorRig::Finger(1e6f, 1e6f));
    EXPECT_NEAR(r.target->transform().localPosition().x, 0, 1e-3f) << "west limit";
    EXPECT_NEAR(r.target->transform().localPosition().z, 0, 1e-3f) << "south limit";
    // Puts the point back at x 50. Without this it would sit at 0, inside the smaller box set
    // below, and the last check would have nothing to pull in.
    r.control->OnSwipe(EditorRig::Finger(-1e6f, -1e6f));
    r.control->OnSwipeEnd(EditorRig::Finger(0, 0));
    // The control flag is asked of the class and not of this controller, so a swipe has to be
    // ended for it to drop again.
    EXPECT_FALSE(SwipePinchController::InCameraControl());

    // No gesture is running and no frame is advanced here, so the setter itself must clamp: x goes
    // from 50 to the new limit of 30.
    r.control->SetMoveLimitMax({30, 50, 40});
    EXPECT_NEAR(r.target->transform().localPosition().x, 30, 1e-3f) << "a smaller box takes the point in at once";
}

TEST(EditorCamera, APinchStopsAtTheDistanceLimitsWithoutSpringBack) {
    EditorRig r;
    // The start of the pinch fixes the reference for the whole gesture: fingers 100 apart at a
    // camera distance of 20. Each later distance is 20 * 100 / current finger distance, then held
    // within 10 to 35.
    r.control->OnPinchStart(EditorRig::Pair(100));
    r.control->OnPinch(EditorRig::Pair(400));  // 20 / 4 = 5, held at 10
    EXPECT_NEAR(r.distance->transform().localPosition().z, -10, 1e-3f);
    // Worked from the start of the pinch, not from the held value: 20 * 100 / 80 = 25. Scaling the
    // clamped 10 by 400 / 80 would give 50 and end at the 35 limit instead.
    r.control->OnPinch(EditorRig::Pair(80));  // 25
    EXPECT_NEAR(r.distance->transform().localPosition().z, -25, 1e-3f);
    // 20 * 100 / 10 = 200, which is held at the far limit of 35.
    r.control->OnPinch(EditorRig::Pair(10));
    EXPECT_NEAR(r.distance->transform().localPosition().z, -35, 1e-3f);
    r.control->OnPinchEnd(EditorRig::Pair(10));
    // Sixty frames after release give any easing back time to show; the distance must still be
    // exactly at the limit.
    r.world.AdvanceFrames(60);
    EXPECT_NEAR(r.distance->transform().localPosition().z, -35, 1e-3f);
}

TEST(RecordingPresets, APresetThenTheAutomaticTurnGoesDownThirtyDegreesASecond) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Entity* cam3D = world.CreateEntity("Camera3D");
    // The rig is nested yaw, then pitch, then distance, so each preset value lands on its own node
    // and can be read back from local values.
    auto* yaw = world.CreateEntity("Yaw");
    auto* pitch = world.CreateEntity("Pitch", &yaw->transform());
    auto* dist = world.CreateEntity("Distance", &pitch->transform());
    auto* movie = world.CreateEntity("Movie")->AddComponent<MovieRecordMode>();
    movie->camRoot = &yaw->transform();
    movie->verticalRotateRoot = &pitch->transform();
    movie->distance = &dist->transform();
    // The recording mode is handed no reference to Camera3D, yet that entity must be inactive
    // after the mode's first frame.
    world.AdvanceFrames(1);
    EXPECT_FALSE(cam3D->activeSelf());

    movie->Setting3();
    // DeltaAngle compares modulo 360, since -135 may be read back as 225. A plain difference would
    // then fail on a correct rotation.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw->transform().localEulerAngles().y, -135), 0, 1e-3f);
    EXPECT_NEAR(pitch->transform().localEulerAngles().x, 45, 1e-3f);
    EXPECT_NEAR(dist->transform().localPosition().z, -8, 1e-5f);
    movie->RotateY();
    // 50 frames of 0.02 s make one second, so the yaw goes from -135 to -165. The wider tolerance
    // leaves room for the error summed over the frames.
    world.AdvanceFrames(50, 0.02);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw->transform().localEulerAngles().y, -165), 0, 0.05f);
    // The same call switches the turn off again, so another second must leave the yaw at -165.
    movie->RotateY();
    world.AdvanceFrames(50, 0.02);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw->transform().localEulerAngles().y, -165), 0, 0.05f);
}

// The skill-show scene's recording interface as shipped: its buttons run the
// presets, the turn and the print of the current setting.
class RecordingInterface : public ::testing::Test {
protected:
    // The resource root has to be set before the template is loaded. The three rig references are
    // checked because here they come from the template and not from the test; a fatal failure in
    // SetUp keeps the test body from running on null pointers.
    void SetUp() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("3UI/Battle/MovieRecord");
        ASSERT_TRUE(tmpl);
        root = engine::Instantiate(*tmpl);
        ASSERT_TRUE(root);
        movie = root->GetComponent<MovieRecordMode>();
        ASSERT_TRUE(movie && movie->camRoot && movie->verticalRotateRoot && movie->distance);
        world.AdvanceFrames(1);
    }
    // Finds the button by its path below the interface root and goes through its own press
    // handling, so the wiring in the template is tested along with the preset. A failed assertion
    // here leaves only this helper, not the calling test.
    void Press(const std::string& button) {
        engine::Transform* t = root->transform().Find("Buttons/" + button);
        ASSERT_TRUE(t) << button;
        t->entity().GetComponent<engine::Button>()->Press();
    }

    engine::World world;
    engine::WorldScope scope{world};
    engine::Entity* root = nullptr;
    MovieRecordMode* movie = nullptr;
};

TEST_F(RecordingInterface, EachPresetButtonTurnsTheRigToItsCornerAtFortyFiveDegreesDownAndEightUnitsBack) {
    struct Case {
        const char* button;
        float yaw;
    } cases[] = {{"Setting1", 45}, {"Setting2", -45}, {"Setting3", -135}, {"Setting4", 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Distance and pitch are moved away before each press. Otherwise the values left by the
        // previous case, 45 and -8, would let a button that sets neither pass.
        movie->distance->SetLocalPosition({0, 0, -20});
        movie->verticalRotateRoot->SetLocalEulerAngles({10, 0, 0});
        Press(c.button);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(movie->camRoot->localEulerAngles().y, c.yaw), 0, 1e-3f);
        EXPECT_NEAR(movie->verticalRotateRoot->localEulerAngles().x, 45, 1e-3f);
        EXPECT_NEAR(movie->distance->localPosition().z, -8, 1e-5f);
    }
}

TEST_F(RecordingInterface, TheTurnButtonTogglesTheSlowTurnAndThePrintTellsTheCurrentSetting) {
    Press("Setting1");
    Press("RotateY");
    world.AdvanceFrames(100, 0.02);  // two seconds: 60 degrees
    // Setting1 starts at 45, and 45 - 60 = -15.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(movie->camRoot->localEulerAngles().y, -15), 0, 0.05f);
    Press("RotateY");
    world.AdvanceFrames(100, 0.02);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(movie->camRoot->localEulerAngles().y, -15), 0, 0.05f) << "turned off";

    // Declared before the subscription, so it is destroyed after it; the callback holds a
    // reference to this vector.
    std::vector<std::string> lines;
    const engine::Subscription sub = engine::Debug::logMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    Press("GetSetting");
    // Fatal on a wrong count, because the checks below index the three lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("旋转y坐标：")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("旋转x坐标：(")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("相机距离：(0")) << lines[2];
    // The distance is still the one Setting1 chose: the turn changes only the yaw.
    EXPECT_NE(lines[2].find("-8"), std::string::npos) << lines[2];
}

}  // namespace
}  // namespace game
