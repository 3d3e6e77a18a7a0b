// The camera rig on the manual clock: the field of view fitted to the
// screen, the shake and the fire kick as offsets of the rig node, the
// follow root's snap and glide, the yaw root's short turn and the follow
// proxy of a turret.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "framework/ui/TController.h"
#include "framework/ui/TRotation.h"
#include "presentation/camera/CameraController.h"
#include "presentation/camera/CameraFollowProxy.h"
#include "presentation/camera/SmoothFollow.h"

namespace game {
namespace {

using engine::Vector3;

// follow root > yaw root > pitch node > rig node > main camera and Camera3D
struct Rig {
    engine::World world;
    engine::WorldScope scope{world};
    engine::Entity* follow = nullptr;
    engine::Entity* yaw = nullptr;
    engine::Entity* rig = nullptr;
    engine::Camera* main = nullptr;
    engine::Camera* camera3D = nullptr;
    CameraController* controller = nullptr;

    // Builds the hierarchy from the root down. The screen size is set first and the controller is
    // added last, because it fits the field of view and adopts Camera3D while waking, and the
    // tests read both without running a frame.
    explicit Rig(int width = 1920, int height = 1080) {
        engine::Screen::SetResolution(width, height);
        follow = world.CreateEntity("FollowRoot");
        follow->AddComponent<SmoothFollow>();
        yaw = world.CreateEntity("YawRoot", &follow->transform());
        auto* turn = yaw->AddComponent<TRotation>();
        turn->duration = 0.2f;
        engine::Entity* pitch = world.CreateEntity("PitchNode", &yaw->transform());
        rig = world.CreateEntity("Rig", &pitch->transform());
        engine::Entity* cam = world.CreateEntity("Main Camera", &rig->transform());
        cam->SetTag("MainCamera");
        cam->transform().SetLocalPosition({0, 0, -10});
        main = cam->AddComponent<engine::Camera>();
        engine::Entity* loose = world.CreateEntity("Camera3D");
        camera3D = loose->AddComponent<engine::Camera>();
        yaw->AddComponent<TController>();
        controller = rig->AddComponent<CameraController>();
    }
    // The resolution is shared by the whole process, so the next test gets the usual size back.
    ~Rig() { engine::Screen::SetResolution(1920, 1080); }
    // Re-runs the wake with the yaw tween group set, as the template would.
    void WithYawTween() {
        engine::Object::DestroyImmediate(controller);
        auto* c = rig->AddComponent<CameraController>();
        // AddComponent has already woken the controller without the group, which is why Awake() is
        // called by hand after this.
        c->tController = yaw->GetComponent<TController>();
        c->Awake();
        controller = c;
    }
    Vector3 Offset() const { return rig->transform().localPosition(); }
    void Frame(double dt) { world.Tick(dt); }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// At 16:9 and 60 degrees the horizontal half angle has a tangent of 0.5774 * 16 / 9 = 1.0264.
// Dividing by 4 / 3 gives 0.7698, the tangent of half of 75.18 degrees. The screen wider than 16:9
// keeps 60, so there the horizontal angle grows instead.
TEST(CameraRig, TheFieldOfViewKeepsTheHorizontalAngleOfA16By9ScreenAt60Degrees) {
    struct Case {
        int width, height;
        float fov;
    };
    // An exact fit of the third size would give about 60.03 and miss the tolerance, so it shows
    // that ratios just below 16:9 are left at 60.
    const Case cases[] = {
        {1920, 1080, 60.0f}, {2560, 1080, 60.0f}, {17768, 10000, 60.0f},  // 1.7768: between the cut and 16/9
        {1024, 768, 75.18f}, {1280, 800, 65.36f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Rig r(c.width, c.height);
        EXPECT_NEAR(r.main->fieldOfView, c.fov, 0.01f);
        EXPECT_NEAR(r.camera3D->fieldOfView, c.fov, 0.01f) << "Camera3D joins the rig at wake";
        EXPECT_EQ(r.camera3D->transform().parent(), &r.rig->transform());
    }
}

TEST(CameraRig, AResizedScreenIsRefittedWithinTwoSeconds) {
    Rig r;
    engine::Screen::SetResolution(1024, 768);
    for (int i = 0; i < 100; ++i) r.Frame(0.02);  // 2.0 s: not yet more than the interval
    EXPECT_FLOAT_EQ(r.main->fieldOfView, 60.0f);
    r.Frame(0.02);
    EXPECT_NEAR(r.main->fieldOfView, 75.18f, 0.01f);
}

// A leg runs from startPos to endPos and ends at time t2, measured from the start of the shake, so
// the ends fall at 0.05, 0.15, 0.25 s and on. The test steps in 10 ms frames and follows the legs
// through the controller's fields.
TEST(CameraRig, AShakeSwingsSideToSideInLegsOf50And100MillisecondsAndEndsCentred) {
    Rig r;
    r.controller->ShakeCamera();
    EXPECT_NEAR(r.controller->t2, 0.05f, 1e-6f);
    std::vector<float> legEnds{r.controller->t2};
    Vector3 lastEnd = r.controller->endPos;
    float t = 0;
    while (r.controller->startShake) {
        r.Frame(0.01);
        t += 0.01f;
        const Vector3 offset = r.Offset();
        EXPECT_NEAR(offset.z, 0.0f, 1e-6f);
        // a leg's ends were drawn at most one leg and a frame ago
        EXPECT_LE(offset.magnitude(), 0.1f * (1.0f - (t - 0.12f) / 0.8f) + 1e-4f) << "the amplitude falls over time";
        // A new t2 marks the start of another leg, and a dot product of 0 or less with the
        // previous end means it does not swing to the same side again.
        if (r.controller->t2 != legEnds.back()) {
            legEnds.push_back(r.controller->t2);
            EXPECT_LE(Vector3::Dot(lastEnd, r.controller->endPos), 0.0f) << "each leg swings to the other side";
            lastEnd = r.controller->endPos;
        }
        ASSERT_LT(t, 1.0f);
    }
    EXPECT_NEAR(t, 0.8f, 0.011f);
    ASSERT_GE(legEnds.size(), 3u);
    for (size_t i = 1; i < legEnds.size(); ++i) EXPECT_NEAR(legEnds[i] - legEnds[i - 1], 0.1f, 1e-5f);
    ExpectNear(r.Offset(), Vector3::zero);
}

TEST(CameraRig, AShakeStartedDuringAnotherStartsOverAtFullAmplitude) {
    Rig r;
    r.controller->ShakeCamera();
    // 0.3 s in, where the falling amplitude would be down to about 0.0625, so the 0.1 below can
    // only come from a fresh start.
    for (int i = 0; i < 30; ++i) r.Frame(0.01);
    r.controller->ShakeCamera();
    EXPECT_FLOAT_EQ(r.controller->timePassed, 0.0f);
    EXPECT_NEAR(r.controller->t2, 0.05f, 1e-6f);
    EXPECT_NEAR(r.controller->endPos.magnitude(), 0.1f, 1e-5f);
}

// The kick leaves in 0.033 s and returns in 0.363 s, 0.396 s in all, and it moves the rig against
// the shot.
TEST(CameraRig, AFireKickGoesOutIn33MillisecondsAndBackIn363) {
    Rig r;
    r.controller->RecoilCamera({3, 4, 7}, 0.32f);  // the rig faces +z: only (3, 4) counts
    // Without the 7 along the view the direction is (3, 4) / 5 = (0.6, 0.8), times 0.32.
    ExpectNear(r.controller->recoilPos, {0.192f, 0.256f, 0});
    r.Frame(0.0165);
    ExpectNear(r.Offset(), r.controller->recoilPos * -0.5f);
    r.Frame(0.0165);
    // Half of the 363 ms return, after a complete way out.
    r.Frame(0.1815);
    ExpectNear(r.Offset(), r.controller->recoilPos * -0.5f, 1e-3f);
    // Brings the total to 0.3845 s, just short of the end; the next frame reaches 0.4045 s.
    r.Frame(0.17);
    EXPECT_TRUE(r.controller->startRecoil);
    r.Frame(0.02);
    EXPECT_FALSE(r.controller->startRecoil);
    ExpectNear(r.Offset(), Vector3::zero);

    r.controller->RecoilCamera({0, 0, 1}, 0.32f);
    r.Frame(0.02);
    SCOPED_TRACE("a shot along the view axis gives no kick");
    ExpectNear(r.Offset(), Vector3::zero);
}

TEST(CameraRig, AKickDuringAShakeIsSubtractedAndBothEndAtTheOrigin) {
    Rig r;
    r.controller->ShakeCamera();
    r.Frame(0.02);
    r.controller->RecoilCamera({1, 0, 0}, 0.32f);
    r.Frame(0.033);
    const CameraController& c = *r.controller;
    // Works out the shake alone from the controller's state. At 0.033 s the kick is at its full
    // 0.32, so the rig should sit at the shake's position minus that.
    const Vector3 shake = Vector3::Lerp(c.startPos, c.endPos, (c.timePassed - c.t1) / (c.t2 - c.t1));
    ExpectNear(r.Offset(), shake - Vector3(0.32f, 0, 0), 1e-3f);
    // One more second outlasts both the 0.8 s shake and the 0.396 s kick.
    for (int i = 0; i < 100; ++i) r.Frame(0.01);
    EXPECT_FALSE(c.startShake || c.startRecoil);
    ExpectNear(r.Offset(), Vector3::zero);
}

TEST(CameraRig, TheFollowRootSnapsToItsFirstTargetOnlyThenGlides) {
    Rig r;
    auto* follow = r.follow->GetComponent<SmoothFollow>();
    engine::Entity* first = r.world.CreateEntity("First");
    first->transform().SetPosition({10, 4, -6});
    follow->SetTarget(&first->transform());
    ExpectNear(r.follow->transform().position(), {10, 4, -6});

    engine::Entity* second = r.world.CreateEntity("Second");
    second->transform().SetPosition({20, 14, 4});
    follow->SetTarget(&second->transform());
    ExpectNear(r.follow->transform().position(), {10, 4, -6});  // no second snap
    r.Frame(0.05);
    // 8 per second across, 3 per second up: 40 % and 15 % of the way
    ExpectNear(r.follow->transform().position(), {14, 5.5f, -2});

    follow->SetUseDamp(false);
    r.Frame(0.02);
    ExpectNear(r.follow->transform().position(), {20, 14, 4});
}

TEST(CameraRig, TheYawRootTurnsTheShortWayFrom350To10Degrees) {
    Rig r;
    r.WithYawTween();
    r.yaw->transform().SetLocalRotation(engine::Quaternion::Euler(0, 350, 0));
    // The ends may be held as 350 to 370 or as -10 to 10; the check takes only their distance, 20
    // and not 340.
    r.controller->RootGoToRotation({0, 10, 0}, false);
    const TRotation& turn = *r.controller->tRotation;
    EXPECT_NEAR(std::fabs(turn.to.y - turn.from.y), 20.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) r.Frame(0.02);
    EXPECT_LT(engine::Quaternion::Angle(r.yaw->transform().localRotation(), engine::Quaternion::Euler(0, 10, 0)),
              0.05f);
    EXPECT_EQ(r.controller->RootTrans(), &r.yaw->transform());
}

// The proxy hangs free of the turret once moved out, and is its child again at local zero, and
// disabled, after coming back. Each move lasts 0.1 s and gets 0.2 s of frames.
TEST(CameraRig, AFollowProxyMovesOutAndBackAndGoesWithItsTurret) {
    Rig r;
    engine::Entity* turret = r.world.CreateEntity("Turret");
    turret->transform().SetPosition({5, 1, 5});
    turret->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));  // facing +x
    engine::Entity* anchor = r.world.CreateEntity("Proxy", &turret->transform());
    auto* proxy = anchor->AddComponent<CameraFollowProxy>();
    EXPECT_FALSE(proxy->enabled()) << "idle until a move starts";

    proxy->MoveToRelativePos({0, 2, -3}, 0.1f);
    for (int i = 0; i < 10; ++i) r.Frame(0.02);
    EXPECT_EQ(anchor->transform().parent(), nullptr);
    ExpectNear(anchor->transform().position(), {2, 3, 5}, 1e-3f);  // 3 behind along -x, 2 up

    proxy->Back(0.1f, false);
    for (int i = 0; i < 10; ++i) r.Frame(0.02);
    EXPECT_EQ(anchor->transform().parent(), &turret->transform());
    ExpectNear(anchor->transform().localPosition(), Vector3::zero);
    EXPECT_FALSE(proxy->enabled());

    // Detaches the proxy again before the turret is destroyed. As a child it would go down with
    // the turret, and its own clean-up would not be tested.
    proxy->MoveToRelativePos({0, 2, -3}, 0.1f);
    r.Frame(0.02);
    engine::Object::DestroyImmediate(turret);
    // The handle turns empty when the entity is destroyed, where the raw pointer would dangle.
    engine::Handle<engine::Entity> gone = anchor;
    r.Frame(0.02);
    r.Frame(0.02);
    EXPECT_FALSE(gone) << "a detached proxy whose turret is gone destroys itself";
}

}  // namespace
}  // namespace game
