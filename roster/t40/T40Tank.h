#pragma once
// The T40's hull. Its skill is a remote control of guided missiles: the
// holder sends the aim point under the swipe (12 bytes, plain current
// frame); the server adds the frame at which the order takes effect, one
// remote-control animation later (16 bytes, frame kept), so that every peer
// retargets its missiles in the same physics step through the battle
// scene's order queue. Area explosions do not push the T40.
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T40Turret;

class T40Tank : public SingleSkillTankBody {
public:
    static constexpr float kRemoteControlBackAfter = 2.4f;  // seconds until the animation plays back

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b)).Field("transSound", &T40Tank::transSound);
    }

    TankType tankType() const override { return TankType::T40; }
    bool CanBeAddRangeExplosionForce() const override { return false; }
    void Start() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    // Server: adds the trigger frame, keeps the holder's frame.
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void ShowTransformFX() override;
    void ResetAnimation() override;
    void SetSkill1Property(int level) override { SetSkill1CDByLevel(level); }

    // The frame an order accepted now takes effect at: the remote-control
    // animation's length in whole physics steps after the current frame.
    int32_t TriggerFrame();
    T40Turret* t40Turret();

    AnimationCtrl rcAniCtrl;  // the remote-control animation; its length is the order's delay
    engine::Handle<engine::AudioSource> transSound;
    engine::Handle<T40Turret> tempTurret;

private:
    void PlayRemoteControlFX();
};

}  // namespace game
