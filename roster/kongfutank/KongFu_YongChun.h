#pragma once
// The kung-fu tank's one style: a base attack of three punches, the
// combo-start punch of the first skill that runs at the touched point, and
// thirteen named combos, each a timed routine of punches, debuffs, defence,
// movement and effects. "Combo_213213" is the super combo: six keys, only
// in energy mode. Every routine ends by handing on to the next combo of the
// chain (CheckContinueCombo).
#include <cstdint>

#include "engine/core/Routine.h"
#include "roster/kongfutank/BaseKongFu.h"

namespace game {

class KongFu_YongChun : public BaseKongFu {
public:
    static constexpr int32_t kAmmunition = 7300;  // KF_YONGCHUN_DORVAN
    static constexpr float kShowSeconds = 0.1f;   // the garage show's delay before its animation

    void AddKongFuComboFn() override;
    void BaseAttack() override;
    void ComboStartingPunch(const engine::Vector3& targetPoint) override;
    void ResetTransFX() override;
    void ShowTransFX() override;
    int32_t kongFuExplosionObjectType() const override { return kAmmunition; }

    // the routines
    engine::Routine BaseAttackRoutine();
    engine::Routine ComboStartingPunchRoutine(engine::Vector3 point);
    engine::Routine Combo_1313(engine::Vector3 target);
    engine::Routine Combo_1213(engine::Vector3 target);
    engine::Routine Combo_23(engine::Vector3 target);
    engine::Routine Combo_013(engine::Vector3 target);
    engine::Routine Combo_213(engine::Vector3 target);
    engine::Routine Combo_123(engine::Vector3 target);
    engine::Routine Combo_203(engine::Vector3 target);
    engine::Routine Combo_12(engine::Vector3 target);
    engine::Routine Combo_02(engine::Vector3 target);
    engine::Routine Combo_021(engine::Vector3 target);
    engine::Routine Combo_031(engine::Vector3 target);
    engine::Routine Combo_1212(engine::Vector3 target);
    engine::Routine Combo_213213(engine::Vector3 target);

    // The jump of "Combo_203" toward target.
    engine::Vector3 JumpVelocity(const engine::Vector3& target) const;
    // The defence of "Combo_031" at a health fraction.
    static float GuardFactor(float healthFraction) { return healthFraction > 0.6f ? 0.2f : -0.6f; }

private:
    // Two yellow punches, each with the debuff, the second wider and longer.
    engine::Routine DebuffCombo(engine::Vector3 target, float opening, float between, KongFuBuff buff);
    void Aim(const engine::Vector3& target);
    // An awaitable of t seconds of game time.
    static engine::WaitForSeconds Wait(float t) { return engine::WaitForSeconds{t}; }
};

}  // namespace game
