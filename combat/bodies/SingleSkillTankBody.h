#pragma once
// The base of every tank with a skill. A skill is activated on the peer that
// controls the tank, packed by the concrete tank into a few bytes stamped
// with a frame, checked against the skill's cooldown by the server,
// broadcast to every client and executed on every peer, server included, in
// the first physics step in which the frame clock passes the stamp. The
// concrete tank decides what the bytes hold and what executing them does;
// this class fixes the order of the steps and the cooldown handling.
//
// Only one command per skill is pending: a later broadcast before execution
// replaces the earlier one. Commands and their broadcasts travel on the
// reliable channel: a skill runs once, nothing later repeats it, and a peer
// that missed it would stay out of step for the rest of the battle.
//
// Command bytes come from another peer: a command whose bytes are short or
// malformed for the tank that reads them is dropped and logged, never read
// past its end.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "data/tables/TableRows.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "framework/tools/SimpleTimeCD.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class SingleSkillTankBody : public NetTankBody {
public:
    // first skill: activation on the controlling peer
    // From input and scripted demo steps: runs the concrete activation when
    // the cooldown is enabled and finished.
    void ActivateFirstSkill(const engine::Vector2& touchPos);
    // On the client that owns the tank, as a command to the server; on the
    // server for any other tank (an AI tank, a stand-alone level's) straight
    // into the server step; else nothing.
    void CmdCreateFirstSkillCmdWrapper(const std::vector<uint8_t>& bytes, int32_t f);

    // first skill: server and broadcast
    void CmdCreateFirstSkillCmd(const std::vector<uint8_t>& bytes, int32_t f);
    // Dropped while the server's cooldown runs or is switched off; else
    // pending, cooldown started, then the (overridable) control step. A
    // stamp beyond kMaxCommandLead frames ahead is pulled back to it (and
    // logged), a stamp in the past runs in the next step; a command that
    // the control step does not broadcast is dropped, never run later.
    void SerCreateFirstSkillCmd(const std::vector<uint8_t>& bytes, int32_t f);
    // Stores the command and broadcasts it with its frame unchanged. An
    // override that rewrites the bytes stores and broadcasts them itself.
    virtual void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f);
    virtual void RpcCreateFirstSkillCmd(const std::vector<uint8_t>& bytes, int32_t f);
    // Each physics step: runs the pending command once its frame has passed.
    virtual void CheckAndExcuteFirstSkillCommand();

    // what the concrete tank supplies
    virtual void InterActivateFirstSkill(const engine::Vector2& touchPos) = 0;
    // On every peer. Reads past the end of the bytes throw
    // netcode::ReadError, which drops the command.
    virtual void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) = 0;
    // Sets showingTransform; concrete tanks start their effect here and
    // return early while it shows.
    virtual void ShowTransformFX();
    // Back to the rest pose, with every routine and delayed call stopped.
    virtual void ResetAnimation();
    virtual void SetSkill1Property(int level) = 0;
    // What RpcCreateFirstSkillCmd runs on a client; a host has its state already.
    virtual void UserCode_RpcCreateFirstSkillCmd(std::vector<uint8_t> bytes, int32_t f);
    void UserCode_CmdCreateFirstSkillCmd(std::vector<uint8_t> bytes, int32_t f);

    // skill values from the tank's TankProperties row
    void SetSkill1CDByLevel(int level);
    float GetSkill1Value() const;
    float GetSkill1ValueD() const;
    // Both values truncated toward zero, then base + d × level.
    int32_t GetSkill1Damage(int level) const;
    // The value formula on values truncated toward zero (12.9 and 3.7 count
    // as 12 and 3); values beyond the 32-bit range saturate, not-a-number is 0.
    static int32_t SkillDamage(float v, float d, int level);
    // A bounds-checked reader at the start of the bytes (kept alive by the caller).
    static netcode::NetworkReader ReadBytes(std::span<const uint8_t> bytes);
    // Clears showingTransform after t seconds of game time.
    void SetShowedAfterSecond(float t);

    void MFixedUpdate() override;

    // first skill state, in declaration order
    SimpleTimeCD firstSkillCD;
    bool waitToExcuteFirstSkillCmd = false;
    int32_t waitFirstSkillFrame = 0;
    std::vector<uint8_t> firstCmdBytes;
    bool showingTransform = false;

    static const netcode::RemoteCallId kCmdCreateFirstSkillCmd;
    static const netcode::RemoteCallId kRpcCreateFirstSkillCmd;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return NetTankBody::Fields(std::move(b)).Field("firstSkillCD", &SingleSkillTankBody::firstSkillCD);
    }

    // The furthest ahead of the server's clock a command may be stamped, in
    // frames beyond the turret delay the holders add: a client's clock runs
    // ahead of the server's by its latency, never by a second.
    static constexpr int32_t kMaxCommandLead = 50;
    // The frame a command from another peer runs at: f, or the server's frame
    // plus the allowed lead when f lies further ahead (wrap-safe).
    static int32_t ClampedCommandFrame(int32_t f, const char* skill);

protected:
    // Set by the broadcast of the skill's command, so that the server step
    // can tell an accepted command from one its control step refused.
    bool firstSkillRelayed_ = false;

    // This peer is a client and the tank is its own (the command path);
    // otherwise the server runs the server step itself.
    bool OwnedByThisClient() const;
    // Runs a skill's execution, dropping and logging a command whose bytes
    // do not hold what the tank reads.
    void ExcuteGuarded(int skill, const std::vector<uint8_t>& bytes,
                       const std::function<void(const std::vector<uint8_t>&)>& excute);
    // The tank's TankProperties row; none (logged) when the table lacks it.
    const TankPropertiesTableData* SkillRow() const;

private:
    engine::Routine ShowedAfter(float t);
};

}  // namespace game
