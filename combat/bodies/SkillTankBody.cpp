/*
 * Runs the second skill along the same path as the inherited first one, but with its own cooldown,
 * pending flag, frame, bytes and relay flag, so both skills can be pending at once. The ownership
 * test, frame clamp, guarded execution and table row lookup come from SingleSkillTankBody. The
 * server accepts and broadcasts a command, clients store it on arrival, and the physics step
 * checks the first skill and then the second.
 */
#include "combat/bodies/SkillTankBody.h"

#include <string>

#include "combat/bodies/NetFrame.h"
#include "data/tables/ValueAlgorithm.h"
#include "netcode/transport/Transport.h"

namespace game {

// These ids carry this class's name, not the base's, and must match the strings in
// RegisterSkillTankBodyTypes.
const netcode::RemoteCallId SkillTankBody::kCmdCreateSecondSkillCmd =
    netcode::RemoteCalls::IdOf("SkillTankBody", "CmdCreateSecondSkillCmd");
const netcode::RemoteCallId SkillTankBody::kRpcCreateSecondSkillCmd =
    netcode::RemoteCalls::IdOf("SkillTankBody", "RpcCreateSecondSkillCmd");

void SkillTankBody::ActivateSecondSkill(const engine::Vector2& touchPos) {
    if (secondSkillCD.Enable() && secondSkillCD.FinishedCD()) InterActivateSecondSkill(touchPos);
}

void SkillTankBody::CmdCreateSecondSkillCmdWrapper(const std::vector<uint8_t>& bytes, int32_t f) {
    if (OwnedByThisClient()) {
        CmdCreateSecondSkillCmd(bytes, f);
    } else if (isServer()) {
        SerCreateSecondSkillCmd(bytes, f);
    }
}

void SkillTankBody::CmdCreateSecondSkillCmd(const std::vector<uint8_t>& bytes, int32_t f) {
    SendCommand(kCmdCreateSecondSkillCmd, netcode::Channels::Reliable, bytes, f);
}

void SkillTankBody::UserCode_CmdCreateSecondSkillCmd(std::vector<uint8_t> bytes, int32_t f) {
    SerCreateSecondSkillCmd(bytes, f);
}

void SkillTankBody::SerCreateSecondSkillCmd(const std::vector<uint8_t>& bytes, int32_t f) {
    if (!secondSkillCD.Enable() || !secondSkillCD.FinishedCD()) return;  // as for the first skill
    waitToExcuteSecondSkillCmd = true;
    secondSkillCD.StartCoolDown();
    secondSkillRelayed_ = false;
    try {
        // The skill number only labels the log line; the clamp is the same for both skills.
        SerSecondSkillControl(bytes, ClampedCommandFrame(f, "2"));
        if (!secondSkillRelayed_) waitToExcuteSecondSkillCmd = false;  // refused, as for the first skill
    } catch (const netcode::ReadError& e) {
        waitToExcuteSecondSkillCmd = false;
        if (const auto& log = DLogError())
            log->L("技能指令无法解析，已丢弃：" + name() + " 技能2，" + std::to_string(bytes.size()) + " 字节，" +
                   e.what());
    }
}

void SkillTankBody::SerSecondSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    secondCmdBytes = bytes;
    waitSecondSkillFrame = f;
    RpcCreateSecondSkillCmd(bytes, f);
}

void SkillTankBody::RpcCreateSecondSkillCmd(const std::vector<uint8_t>& bytes, int32_t f) {
    // SerCreateSecondSkillCmd reads this after the control step, so a replacement broadcast has to
    // set it too, or its command is cleared on the server.
    secondSkillRelayed_ = true;
    SendRpc(kRpcCreateSecondSkillCmd, netcode::Channels::Reliable, bytes, f);
}

void SkillTankBody::UserCode_RpcCreateSecondSkillCmd(std::vector<uint8_t> bytes, int32_t f) {
    // A host has stored this command on acceptance; arming it again after it ran would run it
    // twice.
    if (isServer()) return;
    waitToExcuteSecondSkillCmd = true;
    waitSecondSkillFrame = f;
    secondSkillCD.StartCoolDown();
    secondCmdBytes = std::move(bytes);
}

void SkillTankBody::MFixedUpdate() {
    // Calls NetTankBody's step rather than SingleSkillTankBody's, which would check the first
    // skill once more in the same step.
    NetTankBody::MFixedUpdate();
    CheckAndExcuteFirstSkillCommand();
    CheckAndExcuteSecondSkillCommand();
}

void SkillTankBody::CheckAndExcuteSecondSkillCommand() {
    // A stamp of 200 waits through frame 200 and runs at 201.
    if (!waitToExcuteSecondSkillCmd || waitSecondSkillFrame >= NetFrame::CurrentFrame()) return;
    waitToExcuteSecondSkillCmd = false;
    const std::vector<uint8_t> bytes = secondCmdBytes;  // the skill may queue its next command
    ExcuteGuarded(2, bytes, [this](const std::vector<uint8_t>& b) { ExcuteSecondSkillCommand(b); });
}

void SkillTankBody::SetSkill2CDByLevel(int level) {
    const TankPropertiesTableData* row = SkillRow();
    // A missing row leaves the total cooldown as it was.
    if (!row) return;
    secondSkillCD.SetTotalCDTime(
        ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(row->skill2_max_cd, row->skill2_cd, level));
}

float SkillTankBody::GetSkill2Value() const {
    const TankPropertiesTableData* row = SkillRow();
    // A missing row counts as 0, so GetSkill2Damage then feeds the formula two zeros.
    return row ? row->skill2_value : 0.0f;
}

float SkillTankBody::GetSkill2ValueD() const {
    const TankPropertiesTableData* row = SkillRow();
    return row ? row->skill2_value_d : 0.0f;
}

int32_t SkillTankBody::GetSkill2Damage(int level) const {
    return SkillDamage(GetSkill2Value(), GetSkill2ValueD(), level);
}

void RegisterSkillTankBodyTypes() {
    netcode::RemoteCalls::RegisterCommand("SkillTankBody", "CmdCreateSecondSkillCmd",
                                          &SkillTankBody::UserCode_CmdCreateSecondSkillCmd);
    netcode::RemoteCalls::RegisterRpc("SkillTankBody", "RpcCreateSecondSkillCmd",
                                      &SkillTankBody::UserCode_RpcCreateSecondSkillCmd);
}

}  // namespace game
