#pragma once
// The camera rig of a scene, on the rig node (the parent of the main camera
// and of "Camera3D"). Above it hang the pitch node and the yaw root, whose
// rotation tweens it plays; above those the follow root (SmoothFollow).
//
// In battle it shakes on explosions and deaths and kicks back when the local
// player fires: both are offsets of the rig node's local position in its own
// x-y plane, the shake part minus the kick, written only while one of them
// runs. It keeps the field of view of its cameras fitted to the screen's
// aspect, so the horizontal view angle is the one a 16:9 screen has at 60
// degrees; a rotated or resized screen is refitted within 2 s. In the lobby
// it tweens between the views' anchors and plays the blur and field-of-view
// tweens.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Camera;
class Entity;
class Transform;
class World;
}  // namespace engine

namespace game {

class TBlur;
class TController;
class TFov;
class TRotation;
class TTransform;

class CameraController : public TEngineBehaviour {
public:
    // The rig that woke last in the current world (one world is one running
    // game); none outside scenes with a rig.
    static CameraController* instance();
    static CameraController* instance(const engine::World& world);

    static constexpr float ORIGION_ROTATION_X = 65.0f;  // degrees, the rig's normal pitch
    static constexpr float shakeDuration = 0.8f;        // seconds
    static constexpr float shakeSpeed = 31.415928f;     // radians per second: a leg is 0.1 s
    static constexpr float startAmplitude = 0.1f;       // world units
    static constexpr float kRecoilOut = 0.033f;         // seconds of the kick out
    static constexpr float kRecoilBack = 0.363f;        // seconds of the way back
    static constexpr float CHECK_FOV_INTERVAL = 2.0f;   // seconds
    static constexpr float kWideAspect = 1.7767777f;    // at or above it the view is 60 degrees

    // The field of view (degrees) that fits a screen of that size.
    static float FitFieldOfView(float width, float height);

    // shake and recoil
    // Starts a 0.8 s shake; a shake under way starts over at full amplitude.
    void ShakeCamera();
    // Kicks the rig against the world direction (its part across the view).
    void RecoilCamera(const engine::Vector3& forwardVec, float recoilMount);

    // views
    void GoToTransform(engine::Transform& t);
    void GoToTransformImmediatly(engine::Transform& t);
    // Turns the yaw root the short way to the Euler angles; with
    // dontActionOnPlaying not while a turn is under way.
    void RootGoToRotation(const engine::Vector3& endAngle, bool dontActionOnPlaying = false);
    void RootGoToRotationX(float x);
    void EnableBlur(bool enable);
    void AnimateFOV(bool show);
    // The garage's orbit and pinch zoom around target on (focus) or off; the
    // two components are added to the rig on first use and only switched
    // after that. Off keeps the target they had.
    void SetFocusMode(bool focus, engine::Transform* target);
    // The yaw root: the main camera's third ancestor.
    engine::Transform* RootTrans() const;
    // Refits the field of view when the screen size changed.
    void CheckAndUpdateFOV();

    void Awake() override;
    void LateUpdate() override;

    // template data
    engine::Handle<TController> tController;          // the yaw root's tween group
    engine::Handle<TController> tVerticalController;  // the pitch node's
    // found at wake or on first use
    engine::Handle<TRotation> tRotation;
    engine::Handle<TRotation> tVerticalRotation;
    engine::Handle<TTransform> camTTransform;
    engine::Handle<TBlur> tBlur;
    engine::Handle<TFov> tFov;
    engine::Handle<engine::Entity> startTransform;  // "CamStartTransform"

    // shake
    bool startShake = false;
    float timePassed = 0;
    float t1 = 0;  // start and end time of the current leg
    float t2 = 0;
    engine::Vector3 startPos;
    engine::Vector3 endPos;

    // recoil
    bool startRecoil = false;
    float recoilTimePassed = 0;
    engine::Vector3 recoilPos;

    // field of view
    engine::Handle<engine::Transform> camera3DTrans;
    std::vector<engine::Handle<engine::Camera>> cams;
    int W = 0;
    int H = 0;
    float checkFOVTime = 0;

private:
    void NextLeg();
    engine::Vector3 ShakePart();
    engine::Vector3 RecoilPart();
    void TweenTo(engine::Transform& t, float percent);
    engine::Vector3 shakeOffset_;
};

}  // namespace game
