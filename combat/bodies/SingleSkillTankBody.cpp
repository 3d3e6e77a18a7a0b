/*
 * Carries one skill command from activation to execution through a pending flag, a frame and the
 * bytes, which the server and the clients each hold. An owning client sends the command to the
 * server, while the server enters the same acceptance step directly for other tanks. Acceptance
 * starts the cooldown and sends the broadcast, which fills the same state on pure clients; each
 * peer's physics step then runs the command once its clock has passed the frame. The rest handles
 * the transform effect and derives cooldown and damage from the tank's table row.
 */
#include "combat/bodies/SingleSkillTankBody.h"

#include <cmath>
#include <limits>
#include <string>

#include "combat/bodies/NetFrame.h"
#include "data/tables/TableReader.h"
#include "data/tables/ValueAlgorithm.h"
#include "framework/core/Config.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "netcode/transport/Transport.h"

namespace game {

// Both ids are built from the same class and method strings that RegisterSingleSkillTankBodyTypes
// registers, so a rename has to change both places.
const netcode::RemoteCallId SingleSkillTankBody::kCmdCreateFirstSkillCmd =
    netcode::RemoteCalls::IdOf("SingleSkillTankBody", "CmdCreateFirstSkillCmd");
const netcode::RemoteCallId SingleSkillTankBody::kRpcCreateFirstSkillCmd =
    netcode::RemoteCalls::IdOf("SingleSkillTankBody", "RpcCreateFirstSkillCmd");

// ---- activation

void SingleSkillTankBody::ActivateFirstSkill(const engine::Vector2& touchPos) {
    if (firstSkillCD.Enable() && firstSkillCD.FinishedCD()) InterActivateFirstSkill(touchPos);
}

bool SingleSkillTankBody::OwnedByThisClient() const {
    // The server counts as having authority over every tank nobody owns;
    // commands are for a client's own tank only.
    return hasAuthority() && isClient() && !(isServer() && connectionToClient() == nullptr);
}

void SingleSkillTankBody::CmdCreateFirstSkillCmdWrapper(const std::vector<uint8_t>& bytes, int32_t f) {
    if (OwnedByThisClient()) {
        CmdCreateFirstSkillCmd(bytes, f);
    } else if (isServer()) {
        SerCreateFirstSkillCmd(bytes, f);
    }
}

void SingleSkillTankBody::CmdCreateFirstSkillCmd(const std::vector<uint8_t>& bytes, int32_t f) {
    SendCommand(kCmdCreateFirstSkillCmd, netcode::Channels::Reliable, bytes, f);
}

void SingleSkillTankBody::UserCode_CmdCreateFirstSkillCmd(std::vector<uint8_t> bytes, int32_t f) {
    SerCreateFirstSkillCmd(bytes, f);
}

// ---- server

void SingleSkillTankBody::SerCreateFirstSkillCmd(const std::vector<uint8_t>& bytes, int32_t f) {
    // A modified client can skip its own gates, so the server checks the
    // switch as well as the cooldown; the owner's cooldown then does not
    // restart either.
    if (!firstSkillCD.Enable() || !firstSkillCD.FinishedCD()) return;
    waitToExcuteFirstSkillCmd = true;
    firstSkillCD.StartCoolDown();
    // The previous broadcast left this true; without the reset a refused command would pass for a
    // relayed one.
    firstSkillRelayed_ = false;
    try {
        SerFirstSkillControl(bytes, ClampedCommandFrame(f, "1"));
        // Refused by the tank's own rule: no client runs it, so neither may the server.
        if (!firstSkillRelayed_) waitToExcuteFirstSkillCmd = false;
    } catch (const netcode::ReadError& e) {
        // A rewriting control read bytes that are not this tank's command.
        waitToExcuteFirstSkillCmd = false;
        if (const auto& log = DLogError())
            log->L("技能指令无法解析，已丢弃：" + name() + " 技能1，" + std::to_string(bytes.size()) + " 字节，" +
                   e.what());
    }
}

void SingleSkillTankBody::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    firstCmdBytes = bytes;
    waitFirstSkillFrame = f;
    RpcCreateFirstSkillCmd(bytes, f);
}

int32_t SingleSkillTankBody::ClampedCommandFrame(int32_t f, const char* skill) {
    const int32_t now = NetFrame::CurrentFrame();
    const int32_t lead = Config::TurretFrameDelay() + kMaxCommandLead;
    // Unsigned subtraction wraps without undefined behaviour, and the cast back gives a signed
    // distance. With a turret delay of 5 the lead is 55: at frame 1000 a stamp of 1100 is 100
    // ahead and becomes 1055, while 990 gives -10 and is returned unchanged.
    const auto ahead = static_cast<int32_t>(static_cast<uint32_t>(f) - static_cast<uint32_t>(now));
    if (ahead <= lead) return f;
    engine::Debug::LogWarning("skill " + std::string(skill) + " command stamped " + std::to_string(ahead) +
                              " frames ahead of the server; run " + std::to_string(lead) + " frames ahead instead");
    return static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(lead));
}

void SingleSkillTankBody::RpcCreateFirstSkillCmd(const std::vector<uint8_t>& bytes, int32_t f) {
    // An override that sends the broadcast without calling this must set the flag itself, or
    // SerCreateFirstSkillCmd takes the command for a refused one and clears it.
    firstSkillRelayed_ = true;
    SendRpc(kRpcCreateFirstSkillCmd, netcode::Channels::Reliable, bytes, f);
}

// ---- every client

void SingleSkillTankBody::UserCode_RpcCreateFirstSkillCmd(std::vector<uint8_t> bytes, int32_t f) {
    // Without this return a host could arm a command that it has already executed and run the
    // skill twice.
    if (isServer()) return;  // the acceptance has set it already
    waitToExcuteFirstSkillCmd = true;
    waitFirstSkillFrame = f;
    firstSkillCD.StartCoolDown();
    firstCmdBytes = std::move(bytes);
}

// ---- every peer

void SingleSkillTankBody::MFixedUpdate() {
    NetTankBody::MFixedUpdate();
    CheckAndExcuteFirstSkillCommand();
}

void SingleSkillTankBody::CheckAndExcuteFirstSkillCommand() {
    // A stamp of 100 still waits at frame 100 and runs at 101; a past stamp runs at the first
    // check.
    if (!waitToExcuteFirstSkillCmd || waitFirstSkillFrame >= NetFrame::CurrentFrame()) return;
    // Cleared before the call, so a command queued by the skill itself stays pending, and one that
    // throws is not tried again.
    waitToExcuteFirstSkillCmd = false;
    const std::vector<uint8_t> bytes = firstCmdBytes;  // the skill may queue its next command
    ExcuteGuarded(1, bytes, [this](const std::vector<uint8_t>& b) { ExcuteFirstSkillCommand(b); });
}

void SingleSkillTankBody::ExcuteGuarded(int skill, const std::vector<uint8_t>& bytes,
                                        const std::function<void(const std::vector<uint8_t>&)>& excute) {
    try {
        excute(bytes);
    } catch (const netcode::ReadError& e) {
        if (const auto& log = DLogError())
            log->L("技能指令无法解析，已丢弃：" + name() + " 技能" + std::to_string(skill) + "，" +
                   std::to_string(bytes.size()) + " 字节，" + e.what());
    }
}

netcode::NetworkReader SingleSkillTankBody::ReadBytes(std::span<const uint8_t> bytes) {
    return netcode::NetworkReader(bytes);
}

// ---- transform effect

void SingleSkillTankBody::ShowTransformFX() {
    if (!showingTransform) showingTransform = true;
}

void SingleSkillTankBody::SetShowedAfterSecond(float t) { StartCoroutine(ShowedAfter(t)); }

engine::Routine SingleSkillTankBody::ShowedAfter(float t) {
    co_await engine::WaitForSeconds{t};
    showingTransform = false;
}

void SingleSkillTankBody::ResetAnimation() {
    // Cleared here because StopAllCoroutines below also ends a waiting ShowedAfter, which would
    // otherwise have cleared it.
    showingTransform = false;
    for (engine::Animation* a : GetComponentsInChildren<engine::Animation>(true))
        if (engine::AnimationClip* clip = a->clip()) clip->SampleAnimation(a->entity(), 0.0f);
    StopAllCoroutines();
    CancelInvoke();
}

// ---- skill values

const TankPropertiesTableData* SingleSkillTankBody::SkillRow() const {
    const TankPropertiesTableData* row = Tables::In(entity().world()).TankPropertiesRow(static_cast<int>(tankType()));
    if (!row) {
        if (const auto& log = DLogError())
            log->L("坦克属性表中没有坦克 " + std::to_string(static_cast<int>(tankType())) + "，技能值按 0 计");
    }
    return row;
}

void SingleSkillTankBody::SetSkill1CDByLevel(int level) {
    const TankPropertiesTableData* row = SkillRow();
    // Without a row the cooldown keeps its earlier total, whereas the value getters fall back to
    // 0.
    if (!row) return;
    firstSkillCD.SetTotalCDTime(
        ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(row->skill1_max_cd, row->skill1_cd, level));
}

float SingleSkillTankBody::GetSkill1Value() const {
    const TankPropertiesTableData* row = SkillRow();
    return row ? row->skill1_value : 0.0f;
}

float SingleSkillTankBody::GetSkill1ValueD() const {
    const TankPropertiesTableData* row = SkillRow();
    return row ? row->skill1_value_d : 0.0f;
}

namespace {
int32_t Truncated(float v) {
    // Tested first because not-a-number fails both comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(v)) return 0;
    // As a float this limit rounds up to 2147483648, so a value that reaches it is already outside
    // the 32-bit range and must not be cast.
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
}  // namespace

int32_t SingleSkillTankBody::SkillDamage(float v, float d, int level) {
    // Each value loses its fraction before the level is applied: 10.6 and 2.9 enter the formula as
    // 10 and 2.
    return ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(Truncated(v), Truncated(d), level);
}

int32_t SingleSkillTankBody::GetSkill1Damage(int level) const {
    return SkillDamage(GetSkill1Value(), GetSkill1ValueD(), level);
}

void RegisterSingleSkillTankBodyTypes() {
    netcode::RemoteCalls::RegisterCommand("SingleSkillTankBody", "CmdCreateFirstSkillCmd",
                                          &SingleSkillTankBody::UserCode_CmdCreateFirstSkillCmd);
    netcode::RemoteCalls::RegisterRpc("SingleSkillTankBody", "RpcCreateFirstSkillCmd",
                                      &SingleSkillTankBody::UserCode_RpcCreateFirstSkillCmd);
}

}  // namespace game
