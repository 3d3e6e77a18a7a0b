#pragma once
// The T30's tactical shield: a wall that rides on the tank's body until the
// skill sends it out. It flies to its point while it unfolds, turned to face
// along the skill's direction, stands open for SHIELD_DURATION, then folds
// and flies back to the body, where it is seated again. Every peer flies its
// own copy from the same command; only the server's copy gives health.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/tools/GoToPosition.h"
#include "framework/tools/GoToRotation.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/SkillController.h"

namespace game {

class TacticalShieldCollider;

class TacticalShield : public SkillController {
public:
    static constexpr float SHIELD_DURATION = 5.0f;  // seconds the shield stands open
    static constexpr float kReseatAfter = 0.02f;    // seconds after the return flight

    void Start() override;

    // Sends the shield out to point, facing along direction; every peer.
    void OpenAegisShield(const engine::Vector3& point, const engine::Vector3& direction);
    // Stops the routines; a shield that is out goes with the tank.
    void OnDead() override;
    // The unfolding's length: the time of each flight.
    float FlightTime();

    // template
    engine::Handle<TacticalShieldCollider> tacticalShieldCollider;
    engine::Handle<engine::Animation> shieldAnimationClip;  // drives shieldAnimation
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<GoToPosition> goToPosition;
    engine::Handle<GoToRotation> goToRotation;
    AnimationCtrl shieldAnimation;

    // state
    bool opened = false;
    engine::Handle<engine::Transform> tankTrans;

private:
    engine::Routine OpenAndReturn(float length);
    void FindParts();
    // Plays the radar of the tank's turret forward or back, when it has one.
    void PlayRadar(bool forward);
    void PlaySound();
};

}  // namespace game
