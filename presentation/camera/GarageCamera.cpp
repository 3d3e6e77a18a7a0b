/*
 * Orbits and zooms a camera around a target by touch. Each drag or pinch may pass the soft limits
 * into a buffer, and lifting the fingers starts a timed ease back to the limit passed. Both
 * components write the same transform: the orbit reads the current distance and restores it after
 * turning, and the zoom slides along the current forward direction, so their springs can run
 * together. The zoom eases in Update and the orbit in LateUpdate, on top of it.
 */
#include "presentation/camera/GarageCamera.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "touch/GestureSource.h"

namespace game {
namespace {

// Maps an angle into -180 up to but not including 180: 350 becomes Repeat(530, 360) - 180 = -10,
// and 180 becomes -180.
float Wrap180(float a) {
    const float r = engine::Mathf::Repeat(a + 180.0f, 360.0f) - 180.0f;
    return r;
}
// The spring-back curve: a smooth ease from 0 to 1.
float Ease(float t) { return engine::Mathf::SmoothStep(0.0f, 1.0f, t); }
}  // namespace

// ---- orbit

float RotateZoomCameraX::Distance() const {
    return target ? (transform().position() - target->position()).magnitude() : 0.0f;
}

// Euler angles may read as 350 for a camera tilted to -10, so they are wrapped before any
// comparison with the limits.
float RotateZoomCameraX::Pitch() const { return Wrap180(transform().localEulerAngles().x); }

// Uses maxDegree and minDegree, which OnTouchDown refreshes before calling. With the default
// limits the factor is 1 at 30 degrees, (21 / 36) cubed or about 0.2 at 45, and about 0.005 at 60.
// The 0.2 share keeps it above zero there, so the finger can still pull the camera back.
float RotateZoomCameraX::Resistance(float p) const {
    // Without a buffer there is nothing to fall off over, and the divisor would be zero.
    if (dumpDegree <= 0) return 1;
    float f = 1;
    if (p > upDegree) f = (maxDegree - p + 0.2f * dumpDegree) / (1.2f * dumpDegree);
    else if (p < downDegree) f = (p - minDegree + 0.2f * dumpDegree) / (1.2f * dumpDegree);
    return f * f * f;
}

void RotateZoomCameraX::OnEnable() {
    touch::GestureSource& g = touch::GestureSource::Of(entity().world());
    start_ = g.onTouchStart.Subscribe([this](const touch::Gesture& e) { OnTouchStart(e); });
    down_ = g.onTouchDown.Subscribe([this](const touch::Gesture& e) { OnTouchDown(e); });
    up_ = g.onTouchUp.Subscribe([this](const touch::Gesture& e) { OnTouchUp(e); });
}

void RotateZoomCameraX::OnDisable() {
    start_.Reset();
    down_.Reset();
    up_.Reset();
    // Stops the ease as well, so that enabling the component again does not resume an old spring.
    isSpring = false;
}

void RotateZoomCameraX::OnTouchStart(const touch::Gesture& g) {
    if (g.touchCount != 1) return;
    startRotate = true;
    // A new finger takes over from a spring under way.
    isSpring = false;
    currentTime = 0;
}

void RotateZoomCameraX::OnTouchDown(const touch::Gesture& g) {
    if (!startRotate) return;
    if (g.touchCount > 1) {
        // A second finger ends the orbit, so the pinch does not also turn the camera; the pitch
        // springs back as if the finger had been lifted.
        startRotate = false;
        SpringCheck();
        return;
    }
    // Taken before any turning; the last step puts the camera back at this distance.
    const float d = Distance();
    // In this mode the target turns under the finger and the camera keeps its yaw.
    if (!rotateCameraNotTarget && target) {
        engine::Vector3 e = target->localEulerAngles();
        e.y -= rotateCameraYMulti * g.deltaPosition.x;
        target->SetLocalEulerAngles(e);
    }
    const engine::Vector3 e = transform().localEulerAngles();
    const float p = Wrap180(e.x);
    maxDegree = upDegree + dumpDegree;
    // Capped at straight down and straight up, so the pitch cannot pass over the pole.
    if (std::fabs(maxDegree) > 90) maxDegree = 90;
    minDegree = downDegree - dumpDegree;
    if (std::fabs(minDegree) > 90) minDegree = -90;
    // Inside the soft limits a drag of 10 pixels turns the pitch by 10 * 0.4 = 4 degrees, from 20
    // to 16 when deltaPosition.y is positive.
    const float pitch =
        engine::Mathf::Clamp(Wrap180(p - g.deltaPosition.y * Resistance(p) * rotateMultiply), minDegree, maxDegree);
    const float yaw = rotateCameraNotTarget ? e.y + g.deltaPosition.x * rotateCameraYMulti : e.y;
    transform().SetLocalEulerAngles({pitch, yaw, e.z});
    if (target) transform().SetPosition(target->position() - transform().forward() * d);
}

void RotateZoomCameraX::OnTouchUp(const touch::Gesture&) {
    // If a second finger already ended the orbit, its spring is running and must not start over.
    if (!startRotate) return;
    startRotate = false;
    SpringCheck();
}

// Picks the soft limit that was passed as the end of the ease; a pitch between the limits starts
// no spring.
void RotateZoomCameraX::SpringCheck() {
    const float p = Pitch();
    if (p > upDegree) springEnd = upDegree;
    else if (p < downDegree) springEnd = downDegree;
    else return;
    springStart = p;
    currentTime = 0;
    isSpring = true;
}

void RotateZoomCameraX::LateUpdate() {
    if (!isSpring) return;
    const float d = Distance();
    currentTime += engine::Time::deltaTime();
    percent = duration > 0 ? currentTime / duration : 1.0f;
    // Cleared before the pose is written, so the last frame still places the camera. percent may
    // be above 1 there, and ending exactly on springEnd rests on the easing holding its input to
    // 0..1.
    if (currentTime > duration) isSpring = false;
    const engine::Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({engine::Mathf::Lerp(springStart, springEnd, Ease(percent)), e.y, 0});
    if (target) transform().SetPosition(target->position() - transform().forward() * d);
}

// ---- zoom

float PinchZoom::Distance() const { return target ? (transform().position() - target->position()).magnitude() : 0.0f; }

// Changes only the distance: the camera moves on the line through the target along its own forward
// direction.
void PinchZoom::Place(float distance) {
    if (target) transform().SetPosition(target->position() - transform().forward() * distance);
}

void PinchZoom::OnEnable() {
    touch::GestureSource& g = touch::GestureSource::Of(entity().world());
    start_ = g.onTouchStart2Fingers.Subscribe([this](const touch::Gesture& e) { OnTwoFingerStart(e); });
    down_ = g.onTouchDown2Fingers.Subscribe([this](const touch::Gesture& e) { OnTwoFingerDown(e); });
    up_ = g.onTouchUp2Fingers.Subscribe([this](const touch::Gesture& e) { OnTwoFingerUp(e); });
}

void PinchZoom::OnDisable() {
    start_.Reset();
    down_.Reset();
    up_.Reset();
    isSpring = false;
}

void PinchZoom::OnTwoFingerStart(const touch::Gesture& g) {
    startPinch = !TTool::IfHitUI(g.position, true);
    startFingerDis = g.twoFingerDistance;
    startCamDis = Distance();
    // The pinch takes over from a spring under way, starting from the distance it had reached.
    isSpring = false;
}

void PinchZoom::OnTwoFingerDown(const touch::Gesture& g) {
    if (!startPinch || startFingerDis == 0) return;
    // The hard bounds: 8 and 4 with the default fields.
    const float far = maxDis + maxBufferDis;
    const float near = minDis - minBufferDis;
    // Fingers that meet ask for an endless distance, which the far bound takes.
    float a = g.twoFingerDistance > 0 ? startCamDis / (g.twoFingerDistance / startFingerDis) : far + 1;
    // From distance 6, fingers closing from 200 to 100 ask for 12 and get 8. The pinch then starts
    // over from the present fingers and the distance before this step, so reversing the fingers
    // acts at once instead of first undoing the excess.
    if (a > far || a < near) {
        a = a > far ? far : near;
        startFingerDis = g.twoFingerDistance;
        startCamDis = Distance();
    }
    Place(a);
}

void PinchZoom::OnTwoFingerUp(const touch::Gesture&) {
    if (!startPinch) return;
    // Released at 7 with a limit of 6, the camera eases from 7 to 6 and passes 6.5 at half the
    // duration. Between the limits it stays where it is.
    startDis = Distance();
    if (startDis > maxDis) endDis = maxDis;
    else if (startDis < minDis) endDis = minDis;
    else return;
    currentTime = 0;
    isSpring = true;
}

void PinchZoom::Update() {
    if (!isSpring) return;
    currentTime += engine::Time::deltaTime();
    percent = duration > 0 ? currentTime / duration : 1.0f;
    // percent is already computed, so resetting the clock does not disturb the final placement
    // below.
    if (currentTime > duration) {
        isSpring = false;
        currentTime = 0;
    }
    Place(engine::Mathf::Lerp(startDis, endDis, Ease(percent)));
}

void RegisterGarageCameraTypes() {
    // maxDegree and minDegree are left out because each drag derives them from upDegree,
    // downDegree and dumpDegree.
    engine::ComponentRegistry::Register<RotateZoomCameraX>("RotateZoomCameraX")
        .Field("target", &RotateZoomCameraX::target)
        .Field("dumpDegree", &RotateZoomCameraX::dumpDegree)
        .Field("upDegree", &RotateZoomCameraX::upDegree)
        .Field("downDegree", &RotateZoomCameraX::downDegree)
        .Field("rotateCameraNotTarget", &RotateZoomCameraX::rotateCameraNotTarget)
        .Field("duration", &RotateZoomCameraX::duration);
    engine::ComponentRegistry::Register<PinchZoom>("PinchZoom")
        .Field("target", &PinchZoom::target)
        .Field("maxDis", &PinchZoom::maxDis)
        .Field("minDis", &PinchZoom::minDis)
        .Field("maxBufferDis", &PinchZoom::maxBufferDis)
        .Field("minBufferDis", &PinchZoom::minBufferDis)
        .Field("duration", &PinchZoom::duration);
}

}  // namespace game
