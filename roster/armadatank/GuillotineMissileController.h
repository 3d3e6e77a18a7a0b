#pragma once
// The Armada tank's launcher for its guillotine missile: it stops the hull,
// raises the launcher (the animation's length), has the tank's turret ask
// for the missile, waits kCloseDelay, lowers the launcher and frees the
// hull. Every peer runs it from the skill command; only the server's
// request makes a missile. The garage show runs it without a missile.
#include <vector>

#include "combat/life/Damage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/SkillController.h"

namespace game {

class GuillotineMissileController : public SkillController {
public:
    static constexpr float kCloseDelay = 0.6f;  // seconds after the launch
    static constexpr int kHideFakeSteps = 4;    // physics steps after the launch

    void OpenGuillotineMissileSystem(const engine::Vector3& target, bool justShowFX);

    Damage missileDamage;
    engine::Handle<engine::Animation> guillotineAnimation;  // the launcher, the template's
    AnimationCtrl guillotineAniCtrl;
    engine::Handle<engine::Transform> missileOrigin;  // its up is the launch direction
    std::vector<engine::Handle<engine::Renderer>> fakeMissileRenders;
    engine::Handle<engine::AudioSource> openMachineSound;

private:
    engine::Routine OpenMissileSystem(engine::Vector3 target, bool justShowFX);
    engine::Routine HideFakeMissiles();
    void ShowFakeMissiles(bool on);
    void PlayMachineSound();
};

}  // namespace game
