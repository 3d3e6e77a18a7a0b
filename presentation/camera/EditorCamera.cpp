/*
 * Implements the level editor's touch camera and the recording presets. SwipePinchController
 * subscribes to its world's gesture source while enabled; each gesture's start handler decides
 * whether it counts and stores the scale that the following move events use. A pan moves this
 * transform, the looked-at point, while a pinch moves only distanceTrans along its local z.
 * MovieRecordMode writes yaw, pitch and distance to three separate transforms, from button clicks
 * and, for the automatic turn, from Update.
 */
#include "presentation/camera/EditorCamera.h"

#include <cmath>
#include <string>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "touch/GestureSource.h"

namespace game {
namespace {

// Kept per world, so the gesture state of one running game does not show in another.
struct Gestures {
    bool swipe = false;
    bool pinch = false;
};
Gestures& G() { return engine::WorldLocal<Gestures, SwipePinchController>::Current(); }

std::string Text(const engine::Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

// ---- editor camera

bool& SwipePinchController::startSwipe() { return G().swipe; }
bool& SwipePinchController::startPinch() { return G().pinch; }

// The box is in the parent's space, since it bounds the local position, although OnSwipe moves the
// point in world space.
void SwipePinchController::Clamp() {
    engine::Vector3 p = transform().localPosition();
    p.x = engine::Mathf::Clamp(p.x, moveLimitMin.x, moveLimitMax_.x);
    p.y = engine::Mathf::Clamp(p.y, moveLimitMin.y, moveLimitMax_.y);
    p.z = engine::Mathf::Clamp(p.z, moveLimitMin.z, moveLimitMax_.z);
    transform().SetLocalPosition(p);
}

void SwipePinchController::SetMoveLimitMax(const engine::Vector3& v) {
    moveLimitMax_ = v;
    Clamp();
}

void SwipePinchController::Start() { Clamp(); }

// Subscriptions live only while the component is enabled; OnDisable resets all six, so no handler
// runs on a disabled controller.
void SwipePinchController::OnEnable() {
    touch::GestureSource& g = touch::GestureSource::Of(entity().world());
    subs_[0] = g.onTouchStart.Subscribe([this](const touch::Gesture& e) { OnSwipeStart(e); });
    subs_[1] = g.onTouchDown.Subscribe([this](const touch::Gesture& e) { OnSwipe(e); });
    subs_[2] = g.onTouchUp.Subscribe([this](const touch::Gesture& e) { OnSwipeEnd(e); });
    subs_[3] = g.onTouchStart2Fingers.Subscribe([this](const touch::Gesture& e) { OnPinchStart(e); });
    subs_[4] = g.onTouchDown2Fingers.Subscribe([this](const touch::Gesture& e) { OnPinch(e); });
    subs_[5] = g.onTouchUp2Fingers.Subscribe([this](const touch::Gesture& e) { OnPinchEnd(e); });
}

void SwipePinchController::OnDisable() {
    for (auto& s : subs_) s.Reset();
}

void SwipePinchController::OnSwipeStart(const touch::Gesture& g) {
    if (g.touchCount != 1) return;
    // A touch that begins on the interface never becomes a pan, even if the finger later slides
    // off it.
    startSwipe() = !TTool::IfHitUI(g.position, true);
    if (!startSwipe()) return;
    engine::Camera* cam = engine::Camera::main();
    const int h = engine::Screen::height();
    if (!cam || h <= 0) {
        // With no camera or screen height there is no scale, so a pan moves nothing.
        moveMulti = 0;
        return;
    }
    const float d = (cam->transform().position() - transform().position()).magnitude();
    // World units per pixel at the looked-at point: the height of the view there, 2 * d * tan(fov
    // / 2), over the screen height. At d = 20, 60 degrees and 1080 pixels it is about 0.0214, so a
    // drag of 100 pixels moves about 2.1 units.
    moveMulti = d * std::tan(cam->fieldOfView * engine::Mathf::Deg2Rad / 2) * 2 / static_cast<float>(h);
}

void SwipePinchController::OnSwipe(const touch::Gesture& g) {
    if (!startSwipe()) return;
    // A second finger ends the pan for good; it takes a new single touch to start another.
    if (g.touchCount != 1) {
        startSwipe() = false;
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 f = cam->transform().forward();
    // Flattened and normalized so that a vertical drag runs along the ground at full speed,
    // however steeply the camera looks down.
    f.y = 0;
    f = f.normalized();
    const engine::Vector3 r = cam->transform().right();
    // The minus moves the point against the drag, so the ground appears to follow the finger.
    const engine::Vector3 move = (f * g.deltaPosition.y + r * g.deltaPosition.x) * -moveMulti;
    transform().SetPosition(transform().position() + move);
    Clamp();
}

void SwipePinchController::OnSwipeEnd(const touch::Gesture&) { startSwipe() = false; }

void SwipePinchController::OnPinchStart(const touch::Gesture& g) {
    startPinch() = !TTool::IfHitUI(g.position, true);
    if (!startPinch())
        if (const auto& log = DLog()) log->L("pinch打到UI");
    startFingerDis = g.twoFingerDistance;
    engine::Camera* cam = engine::Camera::main();
    // The distance at the start is the base that OnPinch divides by the finger ratio.
    startCamDis = cam ? (cam->transform().position() - transform().position()).magnitude() : 0.0f;
}

void SwipePinchController::OnPinch(const touch::Gesture& g) {
    // A zero starting finger distance would make the ratio a division by zero.
    if (!startPinch() || startFingerDis == 0 || !distanceTrans) return;
    const float ratio = g.twoFingerDistance / startFingerDis;
    // Spreading the fingers from 200 to 400 gives ratio 2 and brings a distance of 20 down to 10.
    // Closing them to 100 asks for 40, which the default limits cut to 35. Fingers that meet give
    // ratio 0 and take the upper limit.
    const float wanted = ratio > 0 ? startCamDis / ratio : limitDistance.y;
    // Negative z places the camera behind the looked-at point; limitDistance holds the minimum in
    // x and the maximum in y.
    distanceTrans->SetLocalPosition({0, 0, -engine::Mathf::Clamp(wanted, limitDistance.x, limitDistance.y)});
}

void SwipePinchController::OnPinchEnd(const touch::Gesture&) { startPinch() = false; }

// ---- recording presets

void MovieRecordMode::Start() {
    // Only the main view is wanted while recording, so the entity of that name is switched off if
    // the scene has one.
    if (engine::Entity* cam3D = engine::Entity::Find("Camera3D")) cam3D->SetActive(false);
    clicks_[0].Bind(setting1Button.get(), [this] { Setting1(); });
    clicks_[1].Bind(setting2Button.get(), [this] { Setting2(); });
    clicks_[2].Bind(setting3Button.get(), [this] { Setting3(); });
    clicks_[3].Bind(setting4Button.get(), [this] { Setting4(); });
    clicks_[4].Bind(rotateYButton.get(), [this] { RotateY(); });
    clicks_[5].Bind(getSettingButton.get(), [this] { GetSetting(); });
}

// The presets differ in yaw alone; pitch 45 and distance 8 are common. rotateY is left as it is,
// so a running turn carries on from the new yaw.
void MovieRecordMode::Preset(float yaw) {
    if (camRoot) camRoot->SetLocalEulerAngles({0, yaw, 0});
    if (verticalRotateRoot) verticalRotateRoot->SetLocalEulerAngles({45, 0, 0});
    if (distance) distance->SetLocalPosition({0, 0, -8});
}

void MovieRecordMode::Update() {
    if (!rotateY || !camRoot) return;
    engine::Vector3 e = camRoot->localEulerAngles();
    // Scaled by the frame time, so the speed does not depend on the frame rate: at 30 degrees per
    // second a full turn takes 12 s.
    e.y -= rotateSpeed * engine::Time::deltaTime();
    camRoot->SetLocalEulerAngles(e);
}

void MovieRecordMode::GetSetting() {
    if (camRoot) engine::Debug::Log("旋转y坐标：" + Text(camRoot->localEulerAngles()));
    if (verticalRotateRoot) engine::Debug::Log("旋转x坐标：" + Text(verticalRotateRoot->localEulerAngles()));
    // Prints the whole local position, so the distance shows up as a negative z.
    if (distance) engine::Debug::Log("相机距离：" + Text(distance->localPosition()));
}

void RegisterEditorCameraTypes() {
    // moveLimitMax_ is not a data field; it keeps its default until SetMoveLimitMax is called,
    // which also clamps the point.
    engine::ComponentRegistry::Register<SwipePinchController>("SwipePinchController")
        .Field("distanceTrans", &SwipePinchController::distanceTrans)
        .Field("moveLimitMin", &SwipePinchController::moveLimitMin)
        .Field("limitDistance", &SwipePinchController::limitDistance);
    engine::ComponentRegistry::Register<MovieRecordMode>("MovieRecordMode")
        .Field("camRoot", &MovieRecordMode::camRoot)
        .Field("verticalRotateRoot", &MovieRecordMode::verticalRotateRoot)
        .Field("distance", &MovieRecordMode::distance)
        .Field("rotateSpeed", &MovieRecordMode::rotateSpeed)
        .Field("setting1Button", &MovieRecordMode::setting1Button)
        .Field("setting2Button", &MovieRecordMode::setting2Button)
        .Field("setting3Button", &MovieRecordMode::setting3Button)
        .Field("setting4Button", &MovieRecordMode::setting4Button)
        .Field("rotateYButton", &MovieRecordMode::rotateYButton)
        .Field("getSettingButton", &MovieRecordMode::getSettingButton);
}

}  // namespace game
