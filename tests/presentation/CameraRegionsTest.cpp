// The map regions that turn the battle camera, and the garage camera's orbit
// and zoom with their spring backs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "framework/ui/TController.h"
#include "framework/ui/TRotation.h"
#include "presentation/camera/CameraController.h"
#include "presentation/camera/CameraRegions.h"
#include "presentation/camera/GarageCamera.h"
#include "touch/Gesture.h"

namespace game {
namespace {

using engine::Vector3;

// yaw root (tweened) > pitch node (tweened) > rig node with the controller
struct RegionRig {
    engine::World world;
    engine::WorldScope scope{world};
    CameraController* controller = nullptr;
    TRotation* yawTurn = nullptr;
    TRotation* pitchTurn = nullptr;

    // Each tween group sits on the node it turns, yaw above pitch, so the two angles are driven
    // separately and the rig node below inherits both.
    RegionRig() {
        engine::Entity* yaw = world.CreateEntity("YawRoot");
        yawTurn = yaw->AddComponent<TRotation>();
        auto* yawGroup = yaw->AddComponent<TController>();
        engine::Entity* pitch = world.CreateEntity("PitchNode", &yaw->transform());
        pitchTurn = pitch->AddComponent<TRotation>();
        auto* pitchGroup = pitch->AddComponent<TController>();
        engine::Entity* rig = world.CreateEntity("Rig", &pitch->transform());
        engine::Entity* cam = world.CreateEntity("Main Camera", &rig->transform());
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        controller = rig->AddComponent<CameraController>();
        controller->tRotation = yawTurn;
        controller->tController = yawGroup;
        controller->tVerticalRotation = pitchTurn;
        controller->tVerticalController = pitchGroup;
        world.AdvanceFrames(1);
    }
    // A region's own yaw is the angle it asks the camera for, so it is set before the component is
    // added.
    template <typename T>
    T* Region(const char* name, float yaw) {
        engine::Entity* e = world.CreateEntity(name);
        e->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        return e->AddComponent<T>();
    }
    // Wraps the tween's end into 0 to 360, since a turn the short way may end at an equal angle
    // outside it, such as -60 for 300.
    float YawTarget() const { return engine::Mathf::Repeat(yawTurn->to.y, 360.0f); }
};

// Two pieces of shared state are followed: the pool of regions the tank is in, and the region in
// force. They can differ, as when the last region is left and stays in force with the pool empty.
TEST(CameraRegions, LeavingTheRegionInForceHandsTheCameraBackToTheEarliestStillEntered) {
    RegionRig r;
    auto* a = r.Region<RotateCameraRegion>("A", 90);
    auto* b = r.Region<RotateCameraRegion>("B", 200);
    auto* c = r.Region<RotateCameraRegion>("C", 300);
    a->OnTankEnter(true);
    EXPECT_NEAR(r.YawTarget(), 90, 1e-3f);
    b->OnTankEnter(true);
    EXPECT_NEAR(r.YawTarget(), 200, 1e-3f);
    b->OnTankEnter(false);
    EXPECT_NEAR(r.YawTarget(), 90, 1e-3f) << "back to A";
    EXPECT_EQ(RotateCameraRegion::currentRotateRegion().get(), a);
    a->OnTankEnter(false);
    EXPECT_NEAR(r.YawTarget(), 90, 1e-3f) << "no region left: the rig stays turned to A";
    EXPECT_EQ(RotateCameraRegion::currentRotateRegion().get(), a);
    EXPECT_TRUE(RotateCameraRegion::enteredPool().empty());

    // Leaving a region that is not in force changes nothing.
    a->OnTankEnter(true);
    // C takes over while A is still entered, so A then leaves as a region that only waits in the
    // pool.
    c->OnTankEnter(true);
    a->OnTankEnter(false);
    EXPECT_NEAR(r.YawTarget(), 300, 1e-3f);
    EXPECT_EQ(RotateCameraRegion::currentRotateRegion().get(), c);

    // A destroyed region leaves the registry.
    engine::Object::DestroyImmediate(&c->entity());
    EXPECT_EQ(RotateCameraRegion::currentRotateRegion().get(), nullptr);
    EXPECT_TRUE(RotateCameraRegion::enteredPool().empty());
}

// The checks read the tween's end value, which is set at once, so no frames need to run.
TEST(CameraRegions, APitchRegionTiltsTheRigAndLeavingItGoesBackToTheNormalPitch) {
    RegionRig r;
    auto* x = r.Region<RotateCameraRegionX>("X", 0);
    x->wantedRotation = 80;
    r.pitchTurn->transform().SetLocalRotation(engine::Quaternion::Euler(40, 0, 0));
    x->OnTankEnter(true);
    EXPECT_NEAR(r.pitchTurn->to.x, 80, 1e-3f);
    x->OnTankEnter(false);
    EXPECT_NEAR(r.pitchTurn->to.x, CameraController::ORIGION_ROTATION_X, 1e-3f);
}

// A garage rig: the camera 6 away from the shown tank, level.
struct Garage {
    engine::World world;
    engine::WorldScope scope{world};
    engine::Transform* tank = nullptr;
    engine::Entity* cam = nullptr;

    Garage() {
        tank = &world.CreateEntity("Tank")->transform();
        cam = world.CreateEntity("Rig");
        cam->transform().SetPosition({0, 0, -6});
    }
    float Distance() const { return (cam->transform().position() - tank->position()).magnitude(); }
    static touch::Gesture Finger(float dy, int fingers = 1) {
        touch::Gesture g;
        g.touchCount = fingers;
        g.deltaPosition = {0, dy};
        return g;
    }
    static touch::Gesture Pair(float fingerDistance) {
        touch::Gesture g;
        g.touchCount = 2;
        g.position = {-1000, -1000};  // off every interface element
        g.twoFingerDistance = fingerDistance;
        return g;
    }
};

// The expected numbers fit a rate of 0.4 degrees per pixel times a resistance taken at the pitch
// before the drag. Above 30 that resistance matches ((66 - pitch) / 36) cubed: 1 at 30, about
// 0.377 at 40 and 1/216 at 60.
TEST(GarageCamera, DraggingDownRaisesThePitchHarderPastTheSoftLimitAndItSpringsBack) {
    Garage g;
    auto* orbit = g.cam->AddComponent<RotateZoomCameraX>();
    orbit->target = g.tank;
    g.world.AdvanceFrames(1);
    EXPECT_FLOAT_EQ(orbit->Resistance(20), 1.0f);
    EXPECT_NEAR(orbit->Resistance(60), 1.0f / 216, 1e-5f);

    // From a pitch of 20, inside the soft limits, 25 px down give 10 degrees.
    g.cam->transform().SetRotation(engine::Quaternion::Euler(20, 0, 0));
    // Placed by the new forward direction, so the rotation has to be set first. The camera ends up
    // 6 away and looking at the tank.
    g.cam->transform().SetPosition(g.tank->position() - g.cam->transform().forward() * 6);
    orbit->OnTouchStart(Garage::Finger(0));
    orbit->OnTouchDown(Garage::Finger(-25));
    EXPECT_NEAR(orbit->Pitch(), 30, 1e-3f);
    EXPECT_NEAR(g.Distance(), 6, 1e-3f) << "the orbit keeps the distance";
    orbit->OnTouchDown(Garage::Finger(-25));
    EXPECT_NEAR(orbit->Pitch(), 40, 1e-3f);
    // Starting from 40, the 10 degrees shrink to about 3.77, which gives a pitch near 43.77.
    orbit->OnTouchDown(Garage::Finger(-25));
    EXPECT_NEAR(orbit->Pitch(), 40 + 10 * std::pow(26.0f / 36, 3.0f), 1e-2f) << "harder past the soft limit";
    // Each of these asks for 80 degrees before resistance, so the pitch is pressed against its
    // upper limit of 60.
    for (int i = 0; i < 500; ++i) orbit->OnTouchDown(Garage::Finger(-200));
    EXPECT_LE(orbit->Pitch(), 60.0f + 1e-3f);
    EXPECT_GT(orbit->Pitch(), 50);

    orbit->OnTouchUp(Garage::Finger(0));
    EXPECT_TRUE(orbit->isSpring);
    // 29 frames make 0.58 s and the two after them 0.62 s, so the spring has to end in between, at
    // about 0.6 s.
    for (int i = 0; i < 29; ++i) g.world.AdvanceFrames(1, 0.02);
    EXPECT_GT(orbit->Pitch(), 30.01f);
    g.world.AdvanceFrames(2, 0.02);
    EXPECT_FALSE(orbit->isSpring);
    EXPECT_NEAR(orbit->Pitch(), 30, 1e-2f);
    EXPECT_NEAR(g.Distance(), 6, 1e-3f);
}

// The distance is bounded at 4 and 8 during a pinch, while the rest range runs from 5 to 6.
// Releasing outside the rest range starts a spring to its nearer end.
TEST(GarageCamera, APinchHoldsWithinItsBuffersAndSpringsBackToTheRestRange) {
    Garage g;
    auto* zoom = g.cam->AddComponent<PinchZoom>();
    zoom->target = g.tank;
    g.world.AdvanceFrames(1);

    // Spreading the fingers brings the camera nearer: 6 / (300/225) = 4.5.
    zoom->OnTwoFingerStart(Garage::Pair(225));
    zoom->OnTwoFingerDown(Garage::Pair(300));
    EXPECT_NEAR(g.Distance(), 4.5f, 1e-3f);
    g.world.AdvanceFrames(30);
    EXPECT_NEAR(g.Distance(), 4.5f, 1e-3f) << "held while the fingers stay";
    // Unbounded this would be 6 / (900 / 225) = 1.5.
    zoom->OnTwoFingerDown(Garage::Pair(900));
    EXPECT_NEAR(g.Distance(), 4.0f, 1e-3f) << "stops at the near bound";
    zoom->OnTwoFingerUp(Garage::Pair(900));
    EXPECT_TRUE(zoom->isSpring);
    // 0.98 s here and 1.02 s after the next two frames bracket a spring of about one second.
    g.world.AdvanceFrames(49, 0.02);
    EXPECT_LT(g.Distance(), 5.0f - 1e-4f);
    g.world.AdvanceFrames(2, 0.02);
    EXPECT_FALSE(zoom->isSpring);
    EXPECT_NEAR(g.Distance(), 5.0f, 1e-3f);

    // Pinching in stops at 8 and springs back to 6.
    zoom->OnTwoFingerStart(Garage::Pair(400));
    // From 5 the ratio of 100 to 400 asks for 20, far past the bound of 8.
    zoom->OnTwoFingerDown(Garage::Pair(100));
    EXPECT_NEAR(g.Distance(), 8.0f, 1e-3f);
    zoom->OnTwoFingerDown(Garage::Pair(50));
    EXPECT_NEAR(g.Distance(), 8.0f, 1e-3f);
    zoom->OnTwoFingerUp(Garage::Pair(50));
    g.world.AdvanceFrames(60, 0.02);
    EXPECT_NEAR(g.Distance(), 6.0f, 1e-3f);

    // Released inside the rest range: no spring.
    zoom->OnTwoFingerStart(Garage::Pair(100));
    // 6 / (110 / 100) is about 5.45, between 5 and 6.
    zoom->OnTwoFingerDown(Garage::Pair(110));
    zoom->OnTwoFingerUp(Garage::Pair(110));
    EXPECT_FALSE(zoom->isSpring);
}

}  // namespace
}  // namespace game
