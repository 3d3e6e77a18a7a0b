/*
 * A shot switches on the light and the splash and passes one-off kicks to the camera and the
 * suspension; Update later switches the two off, the light by its own fade progress and the splash
 * by game time. The camera kick depends on isLocalPlayer, which is worked out in Start and stays
 * as it is until CheckIfSelfFX runs again.
 */
#include "presentation/fx/FireFX.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "framework/core/Config.h"
#include "presentation/camera/CameraController.h"
#include "presentation/input/JoyStickController.h"

namespace game {
DamperBody* FireFX::FiringTankDamper(const engine::Component& fx) { return fx.GetComponentInParent<DamperBody>(true); }

void FireFX::Start() { CheckIfSelfFX(); }

void FireFX::CheckIfSelfFX() {
    isLocalPlayer = false;
    auto* owner = GetComponentInParent<BaseTankBody>(true);
    if (!owner) return;
    // Being the local camp object is not enough, the player must also be driving it. A joystick
    // controller on the owner is sufficient by itself.
    const bool localAndDriven = owner == BaseCampObject::localCampObject() && owner->controledByPlayer();
    isLocalPlayer = localAndDriven || owner->GetComponent<JoyStickController>() != nullptr;
}

void FireFX::StartFX() {
    if (auto* anim = turretRecoilAnimation.get()) anim->Play();
    for (const auto& extra : extraRecoilAnimations)
        if (extra) extra->Play();
    if (isLocalPlayer) {
        if (CameraController* camera = CameraController::instance())
            camera->RecoilCamera(transform().forward(), Config::instance().recoilAmount);
    }
    if (auto* l = light.get()) l->SetEnabled(true);
    if (showSplash) {
        if (auto* splash = GetComponent<engine::Renderer>()) splash->SetEnabled(true);
        onFire = true;
        // A shot fired while the splash is still up restarts its time.
        onFireTime = engine::Time::time();
    }
    // Unlike the camera kick, this one applies to whichever tank fires.
    if (DamperBody* damper = FiringTankDamper(*this)) damper->FireRecoil(transform().forward());
}

void FireFX::Update() {
    if (auto* l = light.get(); l && l->enabled()) {
        // Progress grows by 5 per second: after 0.1 s it is 0.5, so a lightIntensity of 1 is down
        // to 0.5.
        i += engine::Time::deltaTime() * 5.0f;
        const float intensity = engine::Mathf::Lerp(lightIntensity, 0.0f, i);
        l->intensity = intensity;
        if (intensity <= 0) {
            l->intensity = 0;
            l->SetEnabled(false);
            // The next flash must begin its fade at full intensity, so progress returns to 0 here.
            i = 0;
        }
    }
    if (onFire && engine::Time::time() - onFireTime > splashDuration) {
        if (auto* splash = GetComponent<engine::Renderer>()) splash->SetEnabled(false);
        onFire = false;
    }
}

void RegisterFireFXTypes() {
    BaseFX::RegisterType<FireFX>("FireFX")
        .Field("turretRecoilAnimation", &FireFX::turretRecoilAnimation)
        .Field("extraRecoilAnimations", &FireFX::extraRecoilAnimations)
        .Field("light", &FireFX::light)
        .Field("showSplash", &FireFX::showSplash)
        .Field("lightIntensity", &FireFX::lightIntensity)
        .Field("splashDuration", &FireFX::splashDuration);
}

}  // namespace game
