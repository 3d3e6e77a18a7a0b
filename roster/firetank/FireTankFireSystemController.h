#pragma once
// The fire tank's flame thrower on its turret. Opening runs the nozzle
// animation; once it is open the flame burns every life object whose
// physics body stays in the flame's trigger volume: half the skill damage at
// first contact and again each time at least burnInterval seconds have
// passed since its last burn. Every peer runs the flame from the same
// command; only the server's damage counts. Water puts the flame out at
// once; the tank's death freezes it where it is.
#include <utility>
#include <vector>

#include "combat/life/Damage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/SkillController.h"

namespace game {

class BaseLifeObject;

class FireTankFireSystemController : public SkillController {
public:
    static constexpr float kBurnInterval = 0.5f;  // seconds between two burns of one object
    static constexpr float kBurnShare = 0.5f;     // of the skill damage, per burn

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;

    // The flame: the nozzle opens, burns from its animation's length L on
    // and closes durationTime - L after it started.
    void OpenFireSystem();
    // The nozzle's opening and closing alone, with no flame (also the garage show).
    void OpenFireSystemFX();
    // Puts the flame out at once (the tank went into water).
    void Close();
    // Freezes the flame where it is.
    void Pause();
    void OnDead() override;
    void OnGetInWater() { Close(); }

    // One burn check for a collider in the flame.
    void Burn(engine::Collider& other);
    // The nozzle animation's length, 0 without one.
    float NozzleLength();

    // template
    Damage fireDamage;
    float durationTime = 5.0f;
    std::vector<engine::Handle<engine::ParticleSystem>> firePSs;
    engine::Handle<engine::Animation> fireSystemAnimation;  // drives fireSystemAniController
    AnimationCtrl fireSystemAniController;
    engine::Handle<engine::AudioSource> fireSystemFireSound;
    engine::Handle<engine::AudioSource> openFireSystemSound;
    engine::Handle<engine::Rigidbody> myTankRigidbody;

    // state
    bool fireSystemIsOpen = false;
    bool open = false;
    engine::Handle<engine::Entity> damageSource;
    // Game time of each object's last burn. Kept for the tank's life: a
    // battle holds a few dozen life objects at most.
    struct Burnt {
        engine::Handle<BaseLifeObject> target;
        float time = 0;
    };
    std::vector<Burnt> targetTankPool;

private:
    engine::Routine StartBurningAfter(float length);
    engine::Routine CloseAfter(float wait);
    void CloseStep();
    void SetFlames(bool on);
};

}  // namespace game
