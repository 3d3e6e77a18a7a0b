#pragma once
// The kung-fu tank: a two-skill hull that fights with punches. The first
// skill is the combo-start punch at the touched ground point (stamped with
// the plain current frame); the second switches on energy mode, which the
// server accepts only with a full gauge and drains by 20 each second. The
// holder enters combos with the joystick and confirms them with the fire
// button; a client holder sends each confirmed combo to the server, which
// checks it as the holder did, relays it to every client and runs it. The
// energy (0 to 100) is kept by the server and synchronised: +10 for a hit
// survived, +damage/60 for a hit dealt to a real enemy, +10 for every
// combo-start punch, nothing while in energy mode or in the super combo.
// Speed and rotation buffs never take, and area blasts never push it.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class BaseKongFu;
class KongFuTankTurret;

class KongFuTank : public SkillTankBody {
public:
    static constexpr int MAX_ENERGY_VALUE = 100;
    static constexpr int kEnergyPerHit = 10;  // survived hit, combo-start punch
    static constexpr int kDamagePerEnergy = 60;
    static constexpr int kDrainStep = 20;
    static constexpr float kDrainSeconds = 1;
    static constexpr float kShowSeconds = 9;
    static constexpr uint64_t kKongFuEnergyValueBit = 1;

    TankType tankType() const override { return TankType::KongFuTank; }
    std::string HasSpecialHPUI() const override { return "HealthStrip3D_KongFuTank"; }
    bool CanBeControl() const override;
    bool CanBeAddRangeExplosionForce() const override { return false; }
    void InitTurret() override;
    void Start() override;
    void MLateUpdate() override;
    void JoyStickMove(engine::Vector2 joyDir) override;

    // first skill: the combo-start punch
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    // second skill: energy mode
    void SerSecondSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill2Property(int level) override;
    void SetEnergyMode();
    // garage
    void ShowTransformFX() override;
    void ResetAnimation() override;

    // energy
    void SerSetOnGetDamage(engine::Entity* damSource) override;
    void OnMakeDamageToObject(const FinalDamageInfo& dInfo, BaseLifeObject* target) override;
    void AddKongFuEnergyValue(int v);
    void SetAddEnergyValue();
    int kongFuEnergyValue() const { return kongFuEnergyValue_; }
    void SetKongFuEnergyValue(int v);
    void OnKongFuEnergyValueChanged(int oldV, int newV);
    float KongFuEnergyValuePercent() const { return static_cast<float>(kongFuEnergyValue_) / MAX_ENERGY_VALUE; }
    bool EnergyMode() const { return energyMode; }
    void SetEnergyModeFlag(bool on);

    // combos
    void KongFuControlMove(engine::Vector2 dir);
    void HostSendComboToServer(const std::string& comboKeys, const engine::Vector3& comboPos);
    // False when the server refuses the combo.
    bool SetRemoteCombo(const std::string& comboKeys, const engine::Vector3& comboPos);
    void CmdSendCombo(const std::string& comboKeys, const engine::Vector3& comboPos);
    void RpcSendCombo(const std::string& comboKeys, const engine::Vector3& comboPos);
    void UserCode_CmdSendCombo(std::string comboKeys, engine::Vector3 comboPos);
    void UserCode_RpcSendCombo(std::string comboKeys, engine::Vector3 comboPos);
    static const netcode::RemoteCallId kCmdSendCombo;
    static const netcode::RemoteCallId kRpcSendCombo;
    void ActivateFrontCollider(bool open);
    // The core on the turret; none without a kung-fu turret.
    BaseKongFu* Core() const;

    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    // template
    engine::Handle<engine::Transform> frontColliderTrans;
    engine::Handle<engine::Animation> legAnimation;
    AnimationCtrl legAniCtrl;  // plays legAnimation

    engine::Handle<KongFuTankTurret> kongFuTankTurret;
    engine::Event<bool> onSetEnergyMode;
    bool energyMode = false;
    float energyModeT = 0;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b))
            .Field("frontColliderTrans", &KongFuTank::frontColliderTrans)
            .Field("legAnimation", &KongFuTank::legAnimation);
    }

private:
    int kongFuEnergyValue_ = 0;
};

}  // namespace game
