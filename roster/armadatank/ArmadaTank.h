#pragma once
// The Armada tank: a two-skill tank with a gunless turret platform that
// stacks the turrets knocked off killed tanks (up to four, ArmadaTurret)
// and fires them as its ordinary shot. The server takes up a flying turret
// that comes within 2 m of the hull and tells every client which one, by
// the flying turret's id. First skill: the guillotine missile at the point
// under the swipe; second skill: the three side guns out of the left flank.
// Both stamp the turret-delayed frame.
#include <cstdint>
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "framework/ui/AnimationCtrl.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class ArmadaTurret;
class GuillotineMissileController;

class ArmadaTank : public SkillTankBody {
public:
    static constexpr float kShowDuration = 5;  // seconds, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b))
            .Field("armadaTurret", &ArmadaTank::armadaTurret)
            .Field("guillotineMissileSystem", &ArmadaTank::guillotineMissileSystem)
            .Field("armadaGunsAniCtrl", &ArmadaTank::armadaGunsAnimation);
    }

    TankType tankType() const override { return TankType::ArmadaTank; }
    void MUpdate() override;

    // collecting (server)
    void CheckAndAddTurret();
    void RpcCheckAndAddTurret(uint32_t flyOffId);
    void UserCode_RpcCheckAndAddTurret(uint32_t flyOffId);
    static const netcode::RemoteCallId kRpcCheckAndAddTurret;

    // first skill: the guillotine missile
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // second skill: the side guns
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill2Property(int level) override;

    // garage
    void ShowTransformFX() override;

    engine::Handle<ArmadaTurret> armadaTurret;
    engine::Handle<GuillotineMissileController> guillotineMissileSystem;
    engine::Handle<engine::Animation> armadaGunsAnimation;  // the template's
    AnimationCtrl armadaGunsAniCtrl;

private:
    void PlaySideGuns();
};

}  // namespace game
