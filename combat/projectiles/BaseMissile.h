#pragma once
// A missile: a flying projectile that steers itself instead of flying under
// physics alone. Every peer flies every missile from the same launch command
// (frame, origin, velocity, target), so its path is the same everywhere.
// Missiles cannot be pushed by force fields.
//
// Synchronised state of the missile level: after the base levels, a delta
// carries this level's copy of the 64-bit mask and the command when bit 0 is
// set; the full state carries the command alone.
#include <span>
#include <string>

#include "combat/net/ShellCommand.h"
#include "combat/projectiles/FlyerExplosionObject.h"

namespace game {

class BaseMissile : public FlyerExplosionObject {
public:
    static constexpr uint64_t kMissileCommandBit = DirtyBitAt(0);

    // flight, by the concrete missile
    virtual void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                             const engine::Vector3& targetP) = 0;
    virtual void InFixedUpdateControl() = 0;
    virtual void InUpdateControl() = 0;

    // effects
    std::string ExplosionFXPath() const override;
    std::string TrailFXPath() const override;
    std::string LuanchSoundPath() const override;

    // Missiles hold their course against pushes.
    void AddForce(const engine::Vector3& /*vec*/) override {}

    // command
    bool InitWithBytesCommand(std::span<const uint8_t> cmdBytes) override;
    void CheckAndExcuteCommand() override;
    const MissileCommand& missileCommand() const { return missileCommand_; }
    // Client: the synchronised command changed.
    void OnUpdateCommand(const MissileCommand& cmd);

    // hooks
    void MUpdate() override;
    void MFixedUpdate() override;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    bool ifLuanched = false;

protected:
    // Right after a launch from the command, on every peer.
    virtual void OnLaunchedByCommand() {}
    bool Steerable() const;

private:
    MissileCommand missileCommand_;
};

}  // namespace game
