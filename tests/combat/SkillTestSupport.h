#pragma once
// Tanks with one and two skills for the tests of the skill commands and the
// controllers: each skill packs a one-byte record, and its execution reads
// it back and notes which skill ran at which frame of the clock.
#include <string>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/net/SkillCommands.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game::testing {

// What a skill tank ran: "1@51" is the first skill at frame 51.
struct SkillRuns {
    std::vector<std::string> runs;
    void Note(int skill) { runs.push_back(std::to_string(skill) + "@" + std::to_string(NetFrame::CurrentFrame())); }
};

inline constexpr const char* kClockAsset = "test/NetFrame";

// The frame clock of the current world, spawned by its server.
inline NetFrame* MakeFrameClock(netcode::NetworkServer* server) {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kClockAsset);
    auto* clock = e->AddComponent<NetFrame>();
    if (server) server->Spawn(*e);
    return clock;
}

inline std::vector<uint8_t> SkillBytes(bool value = true) { return Xtension::GetMsgBytes(T80TransCMD{value}); }

// A tank whose first skill notes 1 each time it runs.
template <typename Body, TankType kType>
class FirstSkillTestTank : public Body, public SkillRuns {
public:
    TankType tankType() const override { return kType; }
    void InterActivateFirstSkill(const engine::Vector2&) override {
        this->CmdCreateFirstSkillCmdWrapper(SkillBytes(), NetFrame::CurrentFrame());
    }
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override {
        auto reader = this->ReadBytes(bytes);
        reader.template Read<T80TransCMD>();
        Note(1);
    }
    void SetSkill1Property(int level) override { this->SetSkill1CDByLevel(level); }
};

class OneSkillTestTank : public FirstSkillTestTank<SingleSkillTankBody, TankType::T3> {};

// Rewrites its first command on the server before the broadcast, reading it
// first, as tanks that add the server's view to a skill do.
class RewritingTestTank : public OneSkillTestTank {
public:
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override {
        auto reader = ReadBytes(bytes);
        const auto cmd = reader.Read<T80TransCMD>();
        firstCmdBytes = SkillBytes(!cmd.isTrans);
        waitFirstSkillFrame = f;
        RpcCreateFirstSkillCmd(firstCmdBytes, f);
    }
};

class TwoSkillTestTank : public FirstSkillTestTank<SkillTankBody, TankType::AegisTank> {
public:
    void InterActivateSecondSkill(const engine::Vector2&) override {
        CmdCreateSecondSkillCmdWrapper(SkillBytes(), NetFrame::CurrentFrame());
    }
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override {
        auto reader = ReadBytes(bytes);
        reader.Read<T80TransCMD>();
        Note(2);
    }
};

}  // namespace game::testing
