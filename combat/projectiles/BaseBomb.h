#pragma once
// A commandable explosion object that does not fly: its command names the
// frame and the point where it is laid, and from then on it lies there until
// a contact sets it off. Skill bombs derive from it.
#include <span>
#include <string>

#include "combat/net/ShellCommand.h"
#include "combat/projectiles/CommandAbleExplosionObject.h"

namespace game {

class BaseBomb : public CommandAbleExplosionObject {
public:
    static constexpr uint64_t kBombCommandBit = 2;

    // Armed at pos for damSource.
    virtual void InitBomb(const engine::Vector3& pos, engine::Entity* damSource);

    // the command
    bool InitWithBytesCommand(std::span<const uint8_t> cmdBytes) override;
    void CheckAndExcuteCommand() override;
    void OnUpdateCommand(const BombCommand& oldCmd, const BombCommand& newCmd);
    const BombCommand& bombCommand() const { return bombCommand_; }

    std::string ExplosionFXPath() const override;
    // No self-hit guard: a bomb stays on "TankShellInit".
    bool AvoidHitSelfDetect() const override { return false; }

    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

private:
    BombCommand bombCommand_;
};

}  // namespace game
