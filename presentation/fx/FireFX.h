#pragma once
// The muzzle effect of a gun barrel on a tank model. Firing plays the
// turret's recoil animations, flashes the light (fading out over 0.2 s),
// shows the splash mesh for splashDuration, kicks the camera back for the
// local player's own tank and rocks the tank's suspension model along the
// muzzle's forward. It never activates its entity or plays the base parts.
#include <vector>

#include "combat/fx/BaseFX.h"
#include "engine/render/Animation.h"
#include "engine/render/Light.h"

namespace engine {
class Component;
}

namespace game {

class DamperBody;

class FireFX : public BaseFX {
public:
    // template data
    engine::Handle<engine::Animation> turretRecoilAnimation;
    std::vector<engine::Handle<engine::Animation>> extraRecoilAnimations;
    engine::Handle<engine::Light> light;
    bool showSplash = true;
    float lightIntensity = 1.0f;
    float splashDuration = 0.2f;  // seconds

    // run-time state
    float i = 0;  // light fade progress, 0..1
    bool onFire = false;
    float onFireTime = 0;  // game time of the last start
    bool isLocalPlayer = false;

    void StartFX() override;
    // Works out again whether the effect is on the local player's own tank
    // (a turret taken over by another tank calls it).
    void CheckIfSelfFX();

    void Start() override;
    void Update() override;

    // The nearest suspension model among the effect's parents, if any.
    static DamperBody* FiringTankDamper(const engine::Component& fx);
};

}  // namespace game
