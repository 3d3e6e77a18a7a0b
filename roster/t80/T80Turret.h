#pragma once
// The T80's fixed tank-destroyer gun. A change of form swaps the gun model,
// pivot and muzzle effect halfway through its animation and keeps the gun
// from firing until the animation ends; in the destroyer form every shot is
// the skill's FerdinandeShell, faster than the ordinary shell and with the
// skill's damage, whatever ammunition is selected. The driver sees a laser
// sight along the gun in that form.
#include "combat/fx/BaseFX.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/render/Animation.h"
#include "engine/render/LineRenderer.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/BaseTankDestroyerTurret.h"

namespace game {

class T80Turret : public BaseTankDestroyerTurret {
public:
    static constexpr float FERDINANDE_SHELL_SPEED_MULTI = 1.2f;        // tank form
    static constexpr float TRANS_FERDINANDE_SHELL_SPEED_MULTI = 1.8f;  // destroyer form
    static constexpr float FORWARD_DELAY = 0.33f;                      // seconds into the change forward: the gun swap
    static constexpr float BACKWARD_DELAY = 1.54f;                     // seconds into the change back: the gun swap
    static constexpr float kSightLength = 100;                         // metres drawn when the sight hits nothing

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTankDestroyerTurret::Fields(std::move(b))
            .Field("skillDamage", &T80Turret::skillDamage)
            .Field("aniCtrl", &T80Turret::transAnimation)
            .Field("realGunMesh", &T80Turret::realGunMesh)
            .Field("fakeGunMesh", &T80Turret::fakeGunMesh)
            .Field("normalGunRoot", &T80Turret::normalGunRoot)
            .Field("transedGunRoot", &T80Turret::transedGunRoot)
            .Field("normalFireFX", &T80Turret::normalFireFX)
            .Field("transedFireFX", &T80Turret::transedFireFX)
            .Field("transSound", &T80Turret::transSound)
            .Field("lineRenderer", &T80Turret::lineRenderer);
    }

    // The layers the laser sight stops at.
    static uint32_t LaserHitMask();

    void Start() override;
    // After the base late update: draws the laser sight while it shows.
    void MLateUpdate() override;
    // Server: the form's shell from the form's gun.
    void FireAt(const engine::Vector3& targetPos) override;

    // form
    // Every peer: starts a change of form; the gun cannot fire until it ends.
    void SetTransformMode(bool f);
    // The garage: into the destroyer form and back 5 s later, and the reset.
    void ShowTransFX();
    void ResetTransFX();
    bool SightShown() const;

    // template
    Damage skillDamage;  // of the FerdinandeShell
    engine::Handle<engine::Animation> transAnimation;
    AnimationCtrl aniCtrl;
    engine::Handle<engine::Entity> realGunMesh;  // shown in the tank form
    engine::Handle<engine::Entity> fakeGunMesh;  // shown in the destroyer form
    engine::Handle<engine::Transform> normalGunRoot;
    engine::Handle<engine::Transform> transedGunRoot;
    engine::Handle<BaseFX> normalFireFX;
    engine::Handle<BaseFX> transedFireFX;
    engine::Handle<engine::AudioSource> transSound;
    engine::Handle<engine::LineRenderer> lineRenderer;

    bool transState = false;  // the form the turret last changed to

private:
    engine::Routine TransForward();
    engine::Routine TransBackward();
    engine::Routine ShowTransRoutine();
    void SetSightShown(bool shown);
    void SetGunForm(bool destroyer);
    void PlayTransSound();
    // The hull's speed factor and turn limit, on the peer that really holds the tank.
    void SetHullPace(float speedMulti, float rotateLimit);
};

}  // namespace game
