#pragma once
// The E8's rotating triple barrel: each shot is a burst of three shells
// 0.4 s apart, fanned left, straight and right at 10 m.
#include <cstdint>

#include "combat/weapons/BaseTurret.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class E8Turret : public BaseTurret {
public:
    static constexpr float kBurstInterval = 0.4f;  // seconds between shells
    static constexpr float kAimDistance = 10;      // metres of the aim vector
    static constexpr float kEffectSideOffset = 2;  // the third effect's pose, not the shells' offset

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b)).Field("offset", &E8Turret::offset);
    }

    // Takes the first animation below the turret as the rotating barrel's.
    void Start() override;
    float TurretHeight() const override { return 0.5218f; }
    void TurretFX(const engine::Vector3& targetPos) override;
    void FireAt(const engine::Vector3& targetPos) override;

    AnimationCtrl rotateGunAnimation;
    // server
    engine::Vector3 relativePos;
    int32_t fireCount = 0;
    float offset = 1;  // metres sideways at kAimDistance
    // every peer
    engine::Vector3 tRelativePos;
    int32_t rotateCount = 0;

private:
    void FireNextShell();
    void PlayNextEffect();
};

}  // namespace game
