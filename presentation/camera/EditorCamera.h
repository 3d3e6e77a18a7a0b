#pragma once
// Two camera tools outside the ordinary battle. SwipePinchController moves
// the level editor's camera: one finger pans the looked-at point over the
// ground within a box, two fingers set the camera distance within limits.
// MovieRecordMode gives the skill-show scene four fixed camera presets for
// recording, a slow automatic turn and a print of the current setting.
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Selectable.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"
#include "touch/Gesture.h"

namespace game {

class SwipePinchController : public TEngineBehaviour {
public:
    engine::Handle<engine::Transform> distanceTrans;
    engine::Vector3 moveLimitMin{0, 0, 0};
    engine::Vector2 limitDistance{10, 35};
    float moveMulti = 0;
    float startFingerDis = 0;
    float startCamDis = 0;

    // A pan or a pinch in progress, shared by every instance.
    static bool& startSwipe();
    static bool& startPinch();
    static bool InCameraControl() { return startSwipe() || startPinch(); }

    const engine::Vector3& MoveLimitMax() const { return moveLimitMax_; }
    // Clamps the looked-at point into the new box at once.
    void SetMoveLimitMax(const engine::Vector3& v);

    void OnSwipeStart(const touch::Gesture& g);
    void OnSwipe(const touch::Gesture& g);
    void OnSwipeEnd(const touch::Gesture& g);
    void OnPinchStart(const touch::Gesture& g);
    void OnPinch(const touch::Gesture& g);
    void OnPinchEnd(const touch::Gesture& g);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clamp();
    engine::Vector3 moveLimitMax_{50, 50, 40};
    engine::Subscription subs_[6];
};

class MovieRecordMode : public TEngineBehaviour {
public:
    engine::Handle<engine::Transform> camRoot;             // yaw
    engine::Handle<engine::Transform> verticalRotateRoot;  // pitch
    engine::Handle<engine::Transform> distance;            // local position (0, 0, -distance)
    float rotateSpeed = 30;                                // degrees per second of the automatic turn
    bool rotateY = false;

    // the recording interface's buttons; each runs the operation of its name
    engine::Handle<engine::Button> setting1Button, setting2Button, setting3Button, setting4Button;
    engine::Handle<engine::Button> rotateYButton, getSettingButton;

    void Setting1() { Preset(45); }
    void Setting2() { Preset(-45); }
    void Setting3() { Preset(-135); }
    void Setting4() { Preset(135); }
    void RotateY() { rotateY = !rotateY; }
    void GetSetting();

    void Start() override;
    void Update() override;

private:
    void Preset(float yaw);
    ClickBinding clicks_[6];
};

}  // namespace game
