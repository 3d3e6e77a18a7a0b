/*
 * Routes the stick and skill commands into the tank's BaseKongFu core, relays combos between peers
 * and keeps the energy that unlocks energy mode. Energy is gained and drained on the server and
 * synced through kongFuEnergyValue_; changes of the mode go through SetEnergyModeFlag, whose event
 * the core listens to. A remote holder's combo travels by CmdSendCombo to the server's check, then
 * by RpcSendCombo to SetRemoteCombo on the other peers. InitTurret must have found the turret, or
 * Core returns null and the combo paths do nothing.
 */
#include "roster/kongfutank/KongFuTank.h"

#include <algorithm>
#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/net/FinalDamageInfo.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "netcode/transport/Transport.h"
#include "roster/kongfutank/BaseKongFu.h"
#include "roster/kongfutank/KongFuTankTurret.h"

namespace game {
namespace {

const engine::Vector3 kFrontOpen{0, 0.3f, 0.9f};
const engine::Vector3 kFrontClosed{0, 0.3f, 0};

// A point from another peer is used only when it is a real one.

}  // namespace

// Each id is built from the same name pair that RegisterKongFuTankTypes registers the handler
// under; the two must stay equal for a call to reach it.
const netcode::RemoteCallId KongFuTank::kCmdSendCombo = netcode::RemoteCalls::IdOf("KongFuTank", "CmdSendCombo");
const netcode::RemoteCallId KongFuTank::kRpcSendCombo = netcode::RemoteCalls::IdOf("KongFuTank", "RpcSendCombo");

BaseKongFu* KongFuTank::Core() const { return kongFuTankTurret ? kongFuTankTurret->kongfu.get() : nullptr; }

bool KongFuTank::CanBeControl() const {
    const BaseKongFu* core = Core();
    return core && (core->State == KongFuState::Idle || core->State == KongFuState::Punch);
}

void KongFuTank::InitTurret() {
    SkillTankBody::InitTurret();
    kongFuTankTurret = dynamic_cast<KongFuTankTurret*>(turret.get());
}

void KongFuTank::Start() {
    SkillTankBody::Start();
    legAniCtrl.ani = legAnimation;
    BuffRotateThreshold().SetBuffAddLimit(BuffLimitType::CantAdd);
    BuffSpeed().SetBuffAddLimit(BuffLimitType::CantAdd);
}

void KongFuTank::MLateUpdate() {
    SkillTankBody::MLateUpdate();
    if (ServerActive() && energyMode) {
        energyModeT += static_cast<float>(entity().world().time().deltaTime);
        if (energyModeT > kDrainSeconds) {
            // The timer restarts from zero, so time beyond the interval is not carried over.
            energyModeT = 0;
            SetKongFuEnergyValue(kongFuEnergyValue_ - kDrainStep);
            if (kongFuEnergyValue_ <= 0) SetEnergyModeFlag(false);
        }
    }
    // The second skill is enabled on the holder only at full energy, matching the test in
    // SerSecondSkillControl.
    if (IsRealHolderObject()) secondSkillCD.SetEnable(kongFuEnergyValue_ >= MAX_ENERGY_VALUE);
}

void KongFuTank::JoyStickMove(engine::Vector2 joyDir) {
    BaseKongFu* core = Core();
    if (core && core->State == KongFuState::ComboMode) {
        // During a chain the stick enters keys and does not drive the hull. A stick at (0.2, 0.25)
        // is ignored, which matters because KeyOf returns a key even for a resting stick; (0.1,
        // 0.35) gives key 0.
        if (std::abs(joyDir.x) > BaseKongFu::kStickThreshold || std::abs(joyDir.y) > BaseKongFu::kStickThreshold)
            core->OnTankMoveControl(joyDir);
        return;
    }
    SkillTankBody::JoyStickMove(joyDir);
}

// ---------------------------------------------------------------- skills

void KongFuTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    BaseKongFu* core = Core();
    if (!core || core->State != KongFuState::Idle) return;
    const engine::Vector3 point = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    auto writer = netcode::NetworkWriterPool::Get();
    writer->WriteVector3(point);
    CmdCreateFirstSkillCmdWrapper(writer->ToArray(), NetFrame::CurrentFrame());
}

void KongFuTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    // Twelve bytes are the three 4-byte floats InterActivateFirstSkill writes; any other length is
    // dropped before reading.
    if (bytes.size() != 12) return;
    auto reader = ReadBytes(bytes);
    const engine::Vector3 point = reader.ReadVector3();
    if (!Finite(point)) return;
    if (BaseKongFu* core = Core()) core->ComboStartingPunch(point);
}

void KongFuTank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    if (kongFuTankTurret) kongFuTankTurret->kongFuDamage.damage = GetSkill1Damage(level);
}

void KongFuTank::SerSecondSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    if (kongFuEnergyValue_ >= MAX_ENERGY_VALUE) SkillTankBody::SerSecondSkillControl(bytes, f);
}

void KongFuTank::InterActivateSecondSkill(const engine::Vector2&) {
    CmdCreateSecondSkillCmdWrapper({}, NetFrame::CurrentFrame());
}

void KongFuTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>&) {
    // A client enters the mode on the command itself, without testing its own copy of the energy;
    // the server tests it again in SetEnergyMode.
    if (!isServer()) {
        SetEnergyModeFlag(true);
        return;
    }
    SetEnergyMode();
}

void KongFuTank::SetEnergyMode() {
    if (kongFuEnergyValue_ < MAX_ENERGY_VALUE) return;
    SetEnergyModeFlag(true);
    energyModeT = 0;
}

void KongFuTank::SetSkill2Property(int level) {
    SetSkill2CDByLevel(level);
    if (kongFuTankTurret) kongFuTankTurret->kongFuSuperModeDamage.damage = GetSkill2Damage(level);
}

void KongFuTank::ShowTransformFX() {
    // Repeated calls do nothing until ResetAnimation clears the flag.
    if (showingTransform) return;
    showingTransform = true;
    if (kongFuTankTurret) kongFuTankTurret->ShowTransFX();
    SetShowedAfterSecond(kShowSeconds);
}

void KongFuTank::ResetAnimation() {
    showingTransform = false;
    if (kongFuTankTurret) kongFuTankTurret->ResetTransFX();
}

// ---------------------------------------------------------------- energy

void KongFuTank::SetEnergyModeFlag(bool on) {
    energyMode = on;
    onSetEnergyMode.Invoke(on);
}

void KongFuTank::SerSetOnGetDamage(engine::Entity* damSource) {
    SkillTankBody::SerSetOnGetDamage(damSource);
    AddKongFuEnergyValue(kEnergyPerHit);
}

void KongFuTank::OnMakeDamageToObject(const FinalDamageInfo& dInfo, BaseLifeObject* target) {
    SkillTankBody::OnMakeDamageToObject(dInfo, target);
    if (!ServerActive() || !target || !IsRealHostile(target) || dInfo.damage <= 0) return;
    // The fraction is dropped, so damage smaller than kDamagePerEnergy adds nothing.
    AddKongFuEnergyValue(dInfo.damage / kDamagePerEnergy);
}

void KongFuTank::AddKongFuEnergyValue(int v) {
    // No energy is gained while the mode drains it or a super combo runs; otherwise the sum is
    // capped at MAX_ENERGY_VALUE.
    if (!ServerActive() || energyMode) return;
    const BaseKongFu* core = Core();
    if (core && core->State == KongFuState::SuperComboMode) return;
    SetKongFuEnergyValue(std::min(kongFuEnergyValue_ + v, MAX_ENERGY_VALUE));
}

void KongFuTank::SetAddEnergyValue() {
    if (ServerActive()) AddKongFuEnergyValue(kEnergyPerHit);
}

void KongFuTank::SetKongFuEnergyValue(int v) {
    SetSyncVarWithHook(kongFuEnergyValue_, v, kKongFuEnergyValueBit,
                       [this](int o, int n) { OnKongFuEnergyValueChanged(o, n); });
}

void KongFuTank::OnKongFuEnergyValueChanged(int, int newV) {
    // On a client the zero arrives through OnDeserialize and ends the mode there; the flag test
    // avoids another event when the mode is already off.
    if (newV == 0 && energyMode) SetEnergyModeFlag(false);
}

bool KongFuTank::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = SkillTankBody::OnSerialize(w, initialState);
    // The initial state carries the value without a mask, later updates a mask and then the value
    // if its bit is set. OnDeserialize must read in this same order, base data first.
    if (initialState) {
        w.WriteInt(kongFuEnergyValue_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    w.WriteULong(mask);
    if (mask & kKongFuEnergyValueBit) {
        w.WriteInt(kongFuEnergyValue_);
        return true;
    }
    return base;
}

void KongFuTank::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    SkillTankBody::OnDeserialize(r, initialState);
    // All bits set makes the initial read take the value, as no mask was written.
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    if (mask & kKongFuEnergyValueBit)
        ReadWithHook(kongFuEnergyValue_, r.ReadInt(), [this](int o, int n) { OnKongFuEnergyValueChanged(o, n); });
}

// ---------------------------------------------------------------- combos

void KongFuTank::KongFuControlMove(engine::Vector2 dir) { ApplyMoveTowards(dir); }

void KongFuTank::HostSendComboToServer(const std::string& comboKeys, const engine::Vector3& comboPos) {
    if (IsHoldedObject() && !isServer()) CmdSendCombo(comboKeys, comboPos);
}

bool KongFuTank::SetRemoteCombo(const std::string& comboKeys, const engine::Vector3& comboPos) {
    BaseKongFu* core = Core();
    if (!core) return false;
    // Only the server repeats the check; other peers follow its relay, since their own chain may
    // be at a different step.
    if (isServer()) {
        if (comboKeys.size() == BaseKongFu::SUPER_COMBO_COUNT && !energyMode) return false;
        if (!core->AcceptsCombo(comboKeys, true)) return false;
    }
    return core->RemoteSetCombo(comboKeys, comboPos);
}

void KongFuTank::CmdSendCombo(const std::string& comboKeys, const engine::Vector3& comboPos) {
    SendCommand(kCmdSendCombo, netcode::Channels::Reliable, comboKeys, comboPos);
}

void KongFuTank::RpcSendCombo(const std::string& comboKeys, const engine::Vector3& comboPos) {
    SendRpc(kRpcSendCombo, netcode::Channels::Reliable, comboKeys, comboPos);
}

void KongFuTank::UserCode_CmdSendCombo(std::string comboKeys, engine::Vector3 comboPos) {
    // The server runs the holder's check before anything: a combo it would
    // refuse is neither relayed nor applied.
    BaseKongFu* core = Core();
    // This check has to come before the combo is applied: RemoteSetCombo fills waitActivateCombo,
    // after which the network check refuses until the combo has started.
    if (!core || !Finite(comboPos) || (comboKeys.size() == BaseKongFu::SUPER_COMBO_COUNT && !energyMode) ||
        !core->AcceptsCombo(comboKeys, true))
        return;
    RpcSendCombo(comboKeys, comboPos);
    SetRemoteCombo(comboKeys, comboPos);
}

void KongFuTank::UserCode_RpcSendCombo(std::string comboKeys, engine::Vector3 comboPos) {
    // The holder already queued this combo in ConfirmCombo and the server applied it in the
    // command, so a second pass would count it twice in comboTimes.
    if (isLocalPlayer() || isServer() || !Finite(comboPos)) return;
    SetRemoteCombo(comboKeys, comboPos);
}

void KongFuTank::ActivateFrontCollider(bool open) {
    // Open places the collider 0.9 ahead of its parent's origin, closed brings it back to z 0 at
    // the same height.
    if (engine::Transform* t = frontColliderTrans.get()) t->SetLocalPosition(open ? kFrontOpen : kFrontClosed);
}

void RegisterKongFuTankTypes() {
    KongFuTank::Fields(engine::ComponentRegistry::Register<KongFuTank>("KongFuTank"));
    netcode::RemoteCalls::RegisterCommand("KongFuTank", "CmdSendCombo", &KongFuTank::UserCode_CmdSendCombo);
    netcode::RemoteCalls::RegisterRpc("KongFuTank", "RpcSendCombo", &KongFuTank::UserCode_RpcSendCombo);
}

}  // namespace game
