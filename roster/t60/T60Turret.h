#pragma once
// The T60's main turret. It never turns, locks on or comes off its hull;
// it carries the four quadrant guns (T60SubTurret), each with its own
// cooldown, and the two launchers of the skill's missiles. A fire request
// goes to the gun whose quadrant holds the target; neither the base
// readiness test nor the tank's fire-limit buff is consulted.
//
// One sub-turret effect is pending at a time: a newer one replaces an older
// one whose frame has not come.
#include <cstdint>
#include <vector>

#include "combat/life/Damage.h"
#include "combat/net/SkillCommands.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "framework/tools/TimeCD.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T60SubTurret;

class T60Turret : public BaseTurret {
public:
    static constexpr int kSubTurrets = 4;
    static constexpr float kMissileInterval = 0.5f;  // seconds between the launchers, and after the last
    static constexpr float kLowerAfter = 1.5f;       // seconds after the hull may drive again
    static constexpr float kShowLowerAfter = 2.0f;   // seconds after the raise, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("subTurrets", &T60Turret::subTurrets)
            .Field("fire1CD", &T60Turret::fire1CD)
            .Field("fire2CD", &T60Turret::fire2CD)
            .Field("fire3CD", &T60Turret::fire3CD)
            .Field("missileAniCtrl", &T60Turret::missileAnimation)
            .Field("missileOrigionL", &T60Turret::missileOrigionL)
            .Field("missileOrigionR", &T60Turret::missileOrigionR)
            .Field("t60MissileDamage", &T60Turret::t60MissileDamage)
            .Field("transSound", &T60Turret::transSound);
    }

    void Start() override;
    void MFixedUpdate() override;

    // traits
    bool lockGunDirFlag() const override { return false; }
    bool Overlapable() const override { return false; }
    bool Separable() const override { return false; }
    void CheckAndLockTarget() override {}

    // firing
    void SetFireCD(float f) override;
    bool CanFireAndFinishedCD() override;
    // The holder's request: false when the target's quadrant is cooling down.
    bool RequestFireAt(const engine::Vector3& target) override;
    // The quadrant (0 to 3) of a world target around the hull.
    int32_t QuadrantOf(const engine::Vector3& target);
    // Sub-turret 0 uses fireCD; none outside 0 to 3.
    TimeCD* CoolDownOf(int32_t turretID);
    T60SubTurret* SubTurret(int32_t turretID);
    // server
    void SerFireAt(int32_t turretID, const engine::Vector3& target);

    // sub-turret effects
    const T60TurretCommand& T60TurretCmd() const { return t60Command; }
    void SetT60TurretCmd(const T60TurretCommand& cmd);
    void T60ExcuteTurretCommand();

    // the skill's missiles
    void LuanchT60Missile(const engine::Vector3& target);
    // garage
    void ShowTransFX();
    void ResetTransFX();

    // template
    std::vector<engine::Handle<T60SubTurret>> subTurrets;  // by turretID
    TimeCD fire1CD, fire2CD, fire3CD;
    engine::Handle<engine::Animation> missileAnimation;  // drives missileAniCtrl
    AnimationCtrl missileAniCtrl;
    engine::Handle<engine::Transform> missileOrigionL;
    engine::Handle<engine::Transform> missileOrigionR;
    Damage t60MissileDamage;
    engine::Handle<engine::AudioSource> transSound;

    // state
    bool waitToExcuteT60Command = false;
    T60TurretCommand t60Command;

private:
    engine::Routine InvokeLuanchT60Missile(engine::Vector3 target);
    engine::Routine InvokeLuanchFX();
    void SendMissile(engine::Transform* launcher, const engine::Vector3& target);
    void PlayTransSound();
};

}  // namespace game
