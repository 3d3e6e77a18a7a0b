#pragma once
// The Aegis tank's flat shield. A command turns it toward a direction: it
// leaves the hull (keeping its place in the world but following the hull's
// position each late frame), turns and raises over the animation's length
// L, catches projectiles for SHIELD_DURATION, then turns back, lowers and is
// seated on the hull again. The tank's death does not stop a raised shield:
// it finishes its cycle, and the tank destroys it when it goes.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/tools/GoToRotation.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/SkillController.h"

namespace game {

class AegisShieldCollider;

class AegisShieldController : public SkillController {
public:
    static constexpr float SHIELD_DURATION = 4.0f;  // seconds open
    static constexpr float kReseatAfter = 0.02f;    // seconds after lowering ends

    void Start() override;
    void LateUpdate() override;

    // Raises the shield facing along v (world space).
    void OpenAegisShield(const engine::Vector3& v);
    // The raising animation's length, 0 without one.
    float ShieldLength();
    // A raised shield finishes its cycle after the tank's death.
    void OnDead() override {}

    // template
    engine::Handle<AegisShieldCollider> shieldCollider;
    engine::Handle<engine::Animation> shieldAnimationClip;  // drives shieldAnimation
    AnimationCtrl shieldAnimation;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<GoToRotation> goToRotation;

    // state
    engine::Handle<engine::Transform> tankTrans;
    bool opened = false;

private:
    void FindParts();
    engine::Routine Cycle(float length);
    void PlaySound();
};

}  // namespace game
