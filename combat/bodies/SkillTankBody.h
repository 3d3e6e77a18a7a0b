#pragma once
// The base of every tank with two skills: a second skill on top of the first,
// with the same steps, cooldown handling and frames. In each physics step the
// first skill's pending command is checked before the second's.
#include <cstdint>
#include <vector>

#include "combat/bodies/SingleSkillTankBody.h"

namespace game {

class SkillTankBody : public SingleSkillTankBody {
public:
    // second skill: activation on the controlling peer
    void ActivateSecondSkill(const engine::Vector2& touchPos);
    void CmdCreateSecondSkillCmdWrapper(const std::vector<uint8_t>& bytes, int32_t f);

    // second skill: server and broadcast
    void CmdCreateSecondSkillCmd(const std::vector<uint8_t>& bytes, int32_t f);
    void SerCreateSecondSkillCmd(const std::vector<uint8_t>& bytes, int32_t f);
    virtual void SerSecondSkillControl(const std::vector<uint8_t>& bytes, int32_t f);
    virtual void RpcCreateSecondSkillCmd(const std::vector<uint8_t>& bytes, int32_t f);
    virtual void CheckAndExcuteSecondSkillCommand();

    // what the concrete tank supplies
    virtual void InterActivateSecondSkill(const engine::Vector2& touchPos) = 0;
    virtual void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) = 0;
    virtual void SetSkill2Property(int /*level*/) {}
    virtual void UserCode_RpcCreateSecondSkillCmd(std::vector<uint8_t> bytes, int32_t f);
    void UserCode_CmdCreateSecondSkillCmd(std::vector<uint8_t> bytes, int32_t f);

    // skill values from the tank's TankProperties row
    void SetSkill2CDByLevel(int level);
    float GetSkill2Value() const;
    float GetSkill2ValueD() const;
    int32_t GetSkill2Damage(int level) const;

    void MFixedUpdate() override;

    // second skill state, in declaration order
    SimpleTimeCD secondSkillCD;
    bool waitToExcuteSecondSkillCmd = false;
    int32_t waitSecondSkillFrame = 0;
    std::vector<uint8_t> secondCmdBytes;

    static const netcode::RemoteCallId kCmdCreateSecondSkillCmd;
    static const netcode::RemoteCallId kRpcCreateSecondSkillCmd;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b)).Field("secondSkillCD", &SkillTankBody::secondSkillCD);
    }

protected:
    bool secondSkillRelayed_ = false;  // as firstSkillRelayed_
};

}  // namespace game
