/*
 * Checks the conversions between world points, screen points and rays, and the rules that pick the
 * aspect ratio and the main camera. The fixture sets the global screen size and then makes one
 * moved and tilted camera, so that a swapped axis or a wrong sign shows up in the numbers.
 * Expected points are built from the camera's own transform or from its matrices, then compared
 * with what the screen queries answer.
 */
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class CameraProjection : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(1280, 720);
        Entity* e = Entity::Create("Camera3D");
        e->SetTag("MainCamera");
        e->transform().SetPosition({10, 20, -5});
        e->transform().SetRotation(Quaternion::Euler(30, 45, 0));
        cam = e->AddComponent<Camera>();
        // The field of view is the full vertical angle, so the edge test below works with half of
        // it, 25 degrees.
        cam->fieldOfView = 50;
    }
    // The resolution outlives the fixture, so later tests in the same process would otherwise
    // inherit 1280 by 720.
    void TearDown() override { Screen::SetResolution(1920, 1080); }

    World world;
    Camera* cam = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraProjection, PointOnTheAxisIsTheScreenCentreAndTheCentreRayIsForward) {
    const Transform& t = cam->transform();
    const Vector3 s = cam->WorldToScreenPoint(t.position() + t.forward() * 37.0f);
    ExpectNear(s, Vector3(640, 360, 37), 1e-3f);

    // The z of 0 does not move the ray's start: it begins on the near plane, not at the camera's
    // position.
    const Ray r = cam->ScreenPointToRay(Vector3(640, 360, 0));
    ExpectNear(r.direction, t.forward(), 1e-5f);
    ExpectNear(r.origin, t.position() + t.forward() * cam->nearClipPlane, 1e-4f);
}

TEST_F(CameraProjection, FrustumEdgesLandOnTheScreenEdges) {
    // a point at the top of the vertical field of view is on the top row,
    // one at the side of the horizontal one on the last column
    const Transform& t = cam->transform();
    const float d = 12.0f;
    // At depth 12 this gives about 5.60 up and, widened by 16:9, about 9.95 sideways. Screen y
    // grows upwards, so the top edge is 720 and the lower left corner is (0, 0).
    const float halfH = d * std::tan(25.0f * Mathf::Deg2Rad);
    const float halfW = halfH * 1280.0f / 720.0f;
    ExpectNear(cam->WorldToScreenPoint(t.TransformPoint({0, halfH, d})), Vector3(640, 720, d), 1e-2f);
    ExpectNear(cam->WorldToScreenPoint(t.TransformPoint({halfW, 0, d})), Vector3(1280, 360, d), 1e-2f);
    ExpectNear(cam->WorldToScreenPoint(t.TransformPoint({-halfW, -halfH, d})), Vector3(0, 0, d), 1e-2f);
}

TEST_F(CameraProjection, ScreenQueriesAgreeWithTheMatrices) {
    const Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    const Vector3 points[] = {{12, 18, 20}, {-3, 5, 40}, {30, 22, 10}};
    for (const Vector3& p : points) {
        SCOPED_TRACE(p.ToString());
        // The product is read as coordinates from -1 to 1 across the screen, so an x of 0 becomes
        // (0 + 1) * 0.5 * 1280 = 640.
        const Vector3 ndc = vp.MultiplyPoint(p);
        const Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(s.x, (ndc.x + 1) * 0.5f * 1280, 0.05f);
        EXPECT_NEAR(s.y, (ndc.y + 1) * 0.5f * 720, 0.05f);
        // and the pixel's ray passes through the point
        const Ray r = cam->ScreenPointToRay(s);
        const Vector3 toPoint = (p - r.origin).normalized();
        // For unit vectors this bound allows an angle of roughly 0.08 degrees; a ray pointing
        // backwards would give about -1.
        EXPECT_GT(Vector3::Dot(toPoint, r.direction), 0.999999f);
        // The z of s is the depth along the view, and without it the pixel alone could not lead
        // back to one point.
        ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
    }
}

TEST_F(CameraProjection, AspectFollowsTheScreenUntilSet) {
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    Screen::SetResolution(1000, 1000);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->SetAspect(2.0f);
    // Once set by hand the ratio stays at 2, although this resolution alone would give about 1.78.
    Screen::SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraProjection, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Entity* other = Entity::Create("Camera2D");
    other->SetTag("Camera2D");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    // The other camera is still enabled but carries a different tag, so no main camera is left.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Entity* second = Entity::Create("Second");
    second->SetTag("MainCamera");
    auto* c2 = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), c2);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), c2) << "re-enabling puts a camera after the others";
    EXPECT_EQ(Camera::allCamerasCount(), 3);
}

}  // namespace
