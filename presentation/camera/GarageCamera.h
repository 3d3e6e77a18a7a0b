#pragma once
// The garage camera around the shown tank: one finger orbits it (pitch with
// soft limits and a spring back, yaw freely), two fingers zoom it (distance
// with buffered limits and a spring back). Both sit on the rig entity and
// are switched on and off by the rig's focus mode.
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"
#include "touch/Gesture.h"

namespace game {

class RotateZoomCameraX : public TEngineBehaviour {
public:
    engine::Handle<engine::Transform> target;
    float dumpDegree = 30;
    float upDegree = 30;
    float downDegree = 10;
    bool rotateCameraNotTarget = true;
    float rotateCameraYMulti = 0.3f;
    float rotateMultiply = 0.4f;
    float maxDegree = 60;
    float minDegree = -20;
    bool startRotate = false;
    bool isSpring = false;
    float duration = 0.6f;
    float percent = 0;
    float currentTime = 0;
    float springStart = 0;
    float springEnd = 0;

    // The camera's pitch, in -180..180.
    float Pitch() const;
    // How hard the pitch turns at p: 1 inside the soft limits, falling
    // towards the hard ones.
    float Resistance(float p) const;

    void OnTouchStart(const touch::Gesture& g);
    void OnTouchDown(const touch::Gesture& g);
    void OnTouchUp(const touch::Gesture& g);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void SpringCheck();
    float Distance() const;
    engine::Subscription start_, down_, up_;
};

class PinchZoom : public TEngineBehaviour {
public:
    engine::Handle<engine::Transform> target;
    float maxDis = 6;
    float minDis = 5;
    float maxBufferDis = 2;
    float minBufferDis = 1;
    bool startPinch = false;
    float currentTime = 0;
    float duration = 1;
    bool isSpring = false;
    float percent = 0;
    float startFingerDis = 0;
    float startCamDis = 0;
    float startDis = 0;
    float endDis = 0;

    float Distance() const;

    void OnTwoFingerStart(const touch::Gesture& g);
    void OnTwoFingerDown(const touch::Gesture& g);
    void OnTwoFingerUp(const touch::Gesture& g);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Place(float distance);
    engine::Subscription start_, down_, up_;
};

}  // namespace game
