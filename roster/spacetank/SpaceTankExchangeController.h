#pragma once
// Carries out a space tank's place swap on one peer: both objects jump to
// each other's place at once, and two wormhole discs mark the two places.
// The discs leave the tank at their first use and stay in the world until
// the tank dies.
#include "combat/fx/BaseFX.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "roster/common/SkillController.h"

namespace game {

class SpaceTankExchangeController : public SkillController {
public:
    static constexpr float kDiscLift = 0.01f;  // metres above each place, off the ground

    // Puts target at selfPos and selfTank at targetPos, with their rotations.
    void ActiveExchange(engine::Transform& target, const engine::Vector3& targetPos,
                        const engine::Quaternion& targetRot, engine::Transform& selfTank,
                        const engine::Vector3& selfPos, const engine::Quaternion& selfRot);
    // Destroys both wormhole discs.
    void OnDead() override;

    // template data
    engine::Handle<engine::AudioSource> exchangeSound;
    engine::Handle<engine::AudioSource> wormHoleCreateSound;
    engine::Handle<BaseFX> whfx1;  // at the space tank's new place
    engine::Handle<BaseFX> whfx2;  // at the target's new place
};

}  // namespace game
