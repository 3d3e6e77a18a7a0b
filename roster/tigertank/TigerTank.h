#pragma once
// The tiger tank's hull. Its first skill sends out the quantum portals (24
// bytes: the touched ground point, then the tank's own position); its second
// fires the turret's salvo toward the touched point (12 bytes: the point
// less the tank's position). Both are stamped with the plain current frame
// and pass the server unchanged.
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class QuantanTransSysCtrl;
class TigerTankTurret;

class TigerTank : public SkillTankBody {
public:
    static constexpr float kShowDuration = 8;  // seconds the garage show is marked

    TankType tankType() const override { return TankType::TigerTank; }
    void Start() override;
    void OnDead() override;

    // first skill: the portals
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    // second skill: the salvo
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill2Property(int level) override;

    void ShowTransformFX() override;
    void ResetAnimation() override;
    // The hull's armour plates open (and close) with the salvo.
    void PlayArmorAni();
    void PlayArmorAniBack();

    TigerTankTurret* tigerTurret();

    // template data
    engine::Handle<QuantanTransSysCtrl> quantanTransSysCtrl;
    engine::Handle<engine::Animation> mainBodyArmorAnimation;
    engine::Handle<engine::Animation> frontBodyArmorAnimation;
    engine::Handle<engine::AudioSource> transSound;
    AnimationCtrl mainBodyArmorAni, frontBodyArmorAni;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b))
            .Field("quantanTransSysCtrl", &TigerTank::quantanTransSysCtrl)
            .Field("mainBodyArmorAni", &TigerTank::mainBodyArmorAnimation)
            .Field("frontBodyArmorAni", &TigerTank::frontBodyArmorAnimation)
            .Field("transSound", &TigerTank::transSound);
    }
};

}  // namespace game
