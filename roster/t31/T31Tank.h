#pragma once
// The T31's hull: a one-skill missile tank whose skill puts its sphere
// shield down at most MaxShieldRange away in the ground plane; the sphere
// opens goToAniTime later for shieldDuration. The command is stamped with
// the plain current frame; the server clamps its point again before passing
// it on. The generator on the hull opens with the sphere and closes after it.
//
// On the peer that holds it, the tank also marks the target of its
// ballistic missile in the air: onPutMarkTo when one of its missiles
// launches, onGetBackMark when one of its commandable projectiles explodes.
// The battle view's mark listens to them.
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/t30/ShieldRange.h"

namespace game {

class CommandAbleExplosionObject;
class T31SphereShield;

class T31Tank : public SingleSkillTankBody {
public:
    static constexpr float MaxShieldRange = 30.0f;  // metres
    static constexpr float goToAniTime = 0.5f;      // seconds before the sphere opens
    static constexpr float shieldDuration = 3.0f;   // seconds it stays open
    static constexpr float kShowDuration = 5.0f;    // seconds, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b))
            .Field("shield", &T31Tank::shield)
            .Field("shieldGeneratorAni", &T31Tank::shieldGeneratorAnimation)
            .Field("openCapSound", &T31Tank::openCapSound);
    }

    TankType tankType() const override { return TankType::T31; }
    void Start() override;
    void OnDestroy() override;
    void OnDead() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // garage
    void ShowTransformFX() override;
    void ResetAnimation() override;

    T31SphereShield* Shield();

    // the target mark
    engine::Event<engine::Vector3> onPutMarkTo;
    engine::Event<> onGetBackMark;
    bool markShown = false;
    engine::Vector3 markTargetPos;

    // template
    engine::Handle<T31SphereShield> shield;
    engine::Handle<engine::Animation> shieldGeneratorAnimation;  // drives shieldGeneratorAni
    engine::Handle<engine::AudioSource> openCapSound;
    AnimationCtrl shieldGeneratorAni;

private:
    void OnProjectileLaunched(CommandAbleExplosionObject& p);
    void OnProjectileExploded(CommandAbleExplosionObject& p);

    // The generator opens with its sound and closes after after seconds.
    void RunGenerator(float after);
    engine::Routine CloseGeneratorAfter(float after);
    void PlayCapSound();

    engine::Subscription launched_;
    engine::Subscription exploded_;
};

}  // namespace game
