#pragma once
// The battle camera's effects. For now it carries the shake that area
// explosions start (through CombatHooks); the rig's behaviours read
// shakeTimeLeft.
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class World;
}

namespace game {

class CameraController : public TEngineBehaviour {
public:
    // The camera of the current world's battle scene (one world is one
    // running game); none outside battles.
    static CameraController* instance();
    static CameraController* instance(const engine::World& world);

    // Starts a shake of shakeDuration seconds; a shake under way starts over.
    void ShakeCamera();

    void Awake() override;
    void Update() override;

    static constexpr float shakeDuration = 0.8f;
    float shakeTimeLeft = 0;
};

}  // namespace game
