#pragma once
// The flying projectile of the tank-shell family. It starts at the muzzle
// with the velocity of its ShellCommand, flies under physics with its nose in
// its velocity, may be rocket-assisted, bounces off reflector surfaces
// (tag "ShellReflector") and explodes on its first other contact. Variants
// change the damage at the explosion or when passing a shield.
#include <span>
#include <string>

#include "combat/net/ShellCommand.h"
#include "combat/projectiles/FlyerExplosionObject.h"

namespace game {

class BaseTankShell : public FlyerExplosionObject {
public:
    // Bit 0 is also the commandable level's bit for the shooter: a change of
    // either re-sends both.
    static constexpr uint64_t kShellCommandBit = DirtyBitAt(0);
    static constexpr const char* kReflectorTag = "ShellReflector";

    // At pos facing velo, flying at velo without spin; then the launch.
    virtual void InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo);
    // Thrust of rocket-assisted shells, m/s²: the battle table's value, read once.
    float RocketAcceleration();

    // the command
    bool InitWithBytesCommand(std::span<const uint8_t> cmdBytes) override;
    void CheckAndExcuteCommand() override;
    // The synchronised command changed (a client; a host from the setter).
    void OnUpdateCommand(const ShellCommand& oldCmd, const ShellCommand& newCmd);
    const ShellCommand& shellCommand() const { return shellCommand_; }

    std::string TrailFXPath() const override;
    std::string LuanchSoundPath() const override;

    // hooks
    void MFixedUpdate() override;
    void MLateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return ExplosionObject::Fields(b)
            .Field("shellSpeed", &BaseTankShell::shellSpeed)
            .Field("rocketAcceleration", &BaseTankShell::rocketAcceleration);
    }

    float shellSpeed = 12;  // m/s; the length of the command's velocity at each launch
    bool rocketAccelerationInited = false;
    float rocketAcceleration = 8;
    engine::Vector3 cachedVelocity;  // at the end of the last frame

private:
    void Reflect(const engine::Collision& collision);
    ShellCommand shellCommand_;
};

}  // namespace game
