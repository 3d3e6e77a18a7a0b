#pragma once
// The battle camera's effects. For now it carries the shake that area
// explosions start; the rig's behaviours read shakeTimeLeft.
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class CameraController : public TEngineBehaviour {
public:
    // The camera of the running battle scene; none outside battles.
    static CameraController* instance();

    // Starts a shake of shakeDuration seconds; a shake under way starts over.
    void ShakeCamera();

    void Awake() override;
    void Update() override;

    static constexpr float shakeDuration = 0.8f;
    float shakeTimeLeft = 0;

private:
    static engine::Handle<CameraController>& Instance();
};

}  // namespace game
