/*
 * Moves the camera node and fits its cameras to the screen. Shake and recoil are separate timed
 * offsets that LateUpdate adds into the node's local position, and the same update checks the
 * screen size at intervals. Changes of view go through tween components: TweenTo moves this node,
 * while the yaw and pitch controllers turn the nodes above it. The world's latest camera to wake
 * is the one instance() returns.
 */
#include "presentation/camera/CameraController.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/TBlur.h"
#include "framework/ui/TController.h"
#include "framework/ui/TFov.h"
#include "framework/ui/TRotation.h"
#include "framework/ui/TTransform.h"
#include "presentation/camera/GarageCamera.h"

namespace game {
namespace {

using engine::Vector3;

using CameraOfWorld = engine::WorldLocal<engine::Handle<CameraController>>;

constexpr float kPi = 3.14159265f;
// 9 x sqrt(3): a 16:9 screen seen at 60 degrees vertically.
constexpr float kSixteenNinthsAt60 = 15.588457f;

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Vector3::Lerp(a, b, t); }

}  // namespace

CameraController* CameraController::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? instance(*world) : nullptr;
}

CameraController* CameraController::instance(const engine::World& world) {
    const engine::Handle<CameraController>* camera = CameraOfWorld::Find(world);
    return camera ? camera->get() : nullptr;
}

float CameraController::FitFieldOfView(float width, float height) {
    if (width <= 0 || height <= 0) return 60.0f;
    if (width / height >= kWideAspect) return 60.0f;
    // Keeps the horizontal view constant on narrower screens by widening the vertical angle. 16:9
    // gives atan(144 / 249.4) = 30 degrees, doubled to 60; 4:3 gives atan(48 / 62.35) = 37.6,
    // doubled to about 75. The last factor turns radians into degrees.
    return 2.0f * std::atan(16.0f * height / (kSixteenNinthsAt60 * width)) * 57.29578f;
}

// ---------------------------------------------------------------- wake

void CameraController::Awake() {
    CameraOfWorld::In(entity().world()) = this;
    if (engine::Entity* camera3D = engine::Entity::Find("Camera3D")) {
        camera3DTrans = &camera3D->transform();
        // Has to come before the cameras are collected below, so that the ones under Camera3D get
        // the same field of view. As a child at the origin it also follows shake and recoil.
        camera3D->transform().SetParent(&transform(), false);
        camera3D->transform().SetLocalPosition(Vector3::zero);
        camera3D->transform().SetLocalRotation(engine::Quaternion::identity);
        if (LocalDBCtrl::GetExpertModeLevel() > 1) camera3D->SetActive(false);
    }
    if (TController* yaw = tController.get()) tRotation = yaw->GetComponent<TRotation>();
    if (TController* pitch = tVerticalController.get()) tVerticalRotation = pitch->GetComponent<TRotation>();
    cams.clear();
    for (engine::Camera* cam : GetComponentsInChildren<engine::Camera>(true)) cams.emplace_back(cam);
    CheckAndUpdateFOV();
}

// ---------------------------------------------------------------- field of view

void CameraController::CheckAndUpdateFOV() {
    // Returns before W and H are stored, so a size counts as handled only when there were cameras
    // to apply it to.
    if (cams.empty()) return;
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    if (width == W && height == H) return;
    W = width;
    H = height;
    const float fov = FitFieldOfView(static_cast<float>(W), static_cast<float>(H));
    for (const auto& cam : cams)
        if (cam) cam->fieldOfView = fov;
}

// ---------------------------------------------------------------- shake and recoil

void CameraController::ShakeCamera() {
    timePassed = 0;
    t1 = 0;
    // The first leg starts at the centre and covers half a swing, so it gets half the time: at a
    // shakeSpeed of 31.4 it lasts 0.05 s and the later ones 0.1 s.
    t2 = (kPi / 2) / shakeSpeed;
    // NextLeg starts from endPos, so zeroing it makes a shake begun during another start from the
    // centre.
    endPos = Vector3::zero;
    NextLeg();
    startShake = true;
}

void CameraController::NextLeg() {
    startPos = endPos;
    const Vector3 direction =
        Vector3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), 0.0f).normalized();
    // The reach shrinks in a straight line with time: half of startAmplitude at half the duration.
    endPos = direction * (startAmplitude * (1.0f - timePassed / shakeDuration));
    // A target on the same side as the start is mirrored, so each leg swings through the centre
    // instead of trembling on one side.
    if (Vector3::Dot(startPos, endPos) > 0) endPos = endPos * -1.0f;
    // When less than a full leg remains, the last one heads back to the centre, so the shake ends
    // without a jump.
    if (shakeDuration - timePassed < kPi / shakeSpeed) endPos = Vector3::zero;
}

Vector3 CameraController::ShakePart() {
    if (!startShake) return Vector3::zero;
    timePassed += engine::Time::deltaTime();
    if (timePassed > t2) {
        t1 = t2;
        t2 += kPi / shakeSpeed;
        NextLeg();
    }
    if (timePassed >= shakeDuration) {
        startShake = false;
        return Vector3::zero;
    }
    // The share of the current leg that has passed, 0 at t1 and 1 at t2.
    return Lerp(startPos, endPos, (timePassed - t1) / (t2 - t1));
}

void CameraController::RecoilCamera(const Vector3& forwardVec, float recoilMount) {
    Vector3 local = transform().InverseTransformDirection(forwardVec);
    // Only the part across the view counts; depth is dropped, and recoilMount alone sets the
    // length.
    local.z = 0;
    recoilPos = local.normalized() * recoilMount;
    recoilTimePassed = 0;
    startRecoil = true;
}

Vector3 CameraController::RecoilPart() {
    if (!startRecoil) return Vector3::zero;
    recoilTimePassed += engine::Time::deltaTime();
    // Out to recoilPos during kRecoilOut, then back to zero during kRecoilBack; the second phase
    // subtracts kRecoilOut so that its share starts at 0 again.
    if (recoilTimePassed < kRecoilOut) return Lerp(Vector3::zero, recoilPos, recoilTimePassed / kRecoilOut);
    if (recoilTimePassed < kRecoilOut + kRecoilBack)
        return Lerp(recoilPos, Vector3::zero, (recoilTimePassed - kRecoilOut) / kRecoilBack);
    startRecoil = false;
    return Vector3::zero;
}

void CameraController::LateUpdate() {
    checkFOVTime += engine::Time::deltaTime();
    if (checkFOVTime > CHECK_FOV_INTERVAL) {
        checkFOVTime = 0;
        CheckAndUpdateFOV();
    }
    // The frame in which a part ends still writes, so the node comes back to
    // its origin whichever part ends last.
    const bool running = startShake || startRecoil;
    // Both parts are called each frame, as the calls advance their timers and clear their flags;
    // running must therefore be read first. Recoil is subtracted, so the camera kicks against
    // forwardVec.
    const Vector3 shake = ShakePart();
    const Vector3 recoil = RecoilPart();
    if (running) transform().SetLocalPosition(shake - recoil);
}

// ---------------------------------------------------------------- views

void CameraController::TweenTo(engine::Transform& t, float percent) {
    if (!camTTransform) camTTransform = GetComponent<TTransform>();
    TTransform* tween = camTTransform.get();
    if (!tween) return;
    if (!startTransform) startTransform = entity().world().CreateEntity("CamStartTransform");
    // The start pose is copied to an entity of its own, because the tween moves this node and
    // could not use it as a fixed start. The entity is made once and reused, and a call during a
    // tween starts from the pose reached so far.
    engine::Transform& start = startTransform->transform();
    start.SetPosition(transform().position());
    start.SetRotation(transform().rotation());
    tween->from = &start;
    tween->to = &t;
    tween->SetPercent(percent);
    tween->Play(true);
}

void CameraController::GoToTransform(engine::Transform& t) { TweenTo(t, 0.0f); }

// Starts the same tween at its end, so the camera is not led through the poses between.
void CameraController::GoToTransformImmediatly(engine::Transform& t) { TweenTo(t, 1.0f); }

void CameraController::RootGoToRotation(const Vector3& endAngle, bool dontActionOnPlaying) {
    TRotation* turn = tRotation.get();
    TController* group = tController.get();
    if (!turn || !group) return;
    // With the flag set a running turn is left to finish; otherwise it is redirected from the
    // angle it has reached.
    if (dontActionOnPlaying && turn->IsPlaying()) return;
    turn->to = endAngle;
    turn->from = turn->transform().localEulerAngles();
    turn->FixFromTo();
    group->Play(true);
}

void CameraController::RootGoToRotationX(float x) {
    TRotation* turn = tVerticalRotation.get();
    TController* group = tVerticalController.get();
    if (!turn || !group) return;
    // Pitch has no such guard, so a new request always redirects the turn; y and z are aimed at
    // zero.
    turn->to = Vector3(x, 0, 0);
    turn->from = turn->transform().localEulerAngles();
    turn->FixFromTo();
    group->Play(true);
}

void CameraController::SetFocusMode(bool focus, engine::Transform* target) {
    auto* zoom = entity().GetOrAddComponent<PinchZoom>();
    auto* orbit = entity().GetOrAddComponent<RotateZoomCameraX>();
    // Leaving focus keeps the old targets and only switches the two components off. They are added
    // on the first call, even when that call turns focus off.
    if (focus) {
        zoom->target = target;
        orbit->target = target;
    }
    zoom->SetEnabled(focus);
    orbit->SetEnabled(focus);
}

void CameraController::EnableBlur(bool enable) {
    // Looked up on first use; while no TBlur is found, the call does nothing and the next one
    // looks again.
    if (!tBlur) tBlur = GetComponent<TBlur>();
    if (TBlur* blur = tBlur.get()) blur->Play(enable);
}

void CameraController::AnimateFOV(bool show) {
    if (!tFov) tFov = GetComponent<TFov>();
    if (TFov* fov = tFov.get()) fov->Play(show);
}

engine::Transform* CameraController::RootTrans() const {
    if (const TController* yaw = tController.get()) return &yaw->transform();
    // Without a yaw controller the root is taken to be two levels up, past the pitch node; a
    // shallower hierarchy gives null.
    engine::Transform* pitch = transform().parent();
    return pitch ? pitch->parent() : nullptr;
}

void RegisterCameraControllerTypes() {
    engine::ComponentRegistry::Register<CameraController>("CameraController")
        .Field("tController", &CameraController::tController)
        .Field("tVerticalController", &CameraController::tVerticalController);
}

}  // namespace game
