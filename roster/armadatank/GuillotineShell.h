#pragma once
// The T50 rail gun's shell: the guillotine blast of the missile without its
// push, and a tank it kills, in the blast or by a direct hit, loses its
// turret at half the missile's sideways throw.
#include "netcode/objects/RemoteCalls.h"
#include "roster/armadatank/ArmadaTankShell.h"

namespace game {

class GuillotineShell : public ArmadaTankShell {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return ArmadaTankShell::Fields(std::move(b));
    }

    GuillotineShell() { armadaShellType = ArmadaShellType::Guillotine; }

    void ApplyTriggerExplosion() override;

    // Server: throws the turret off go, here and on every client.
    void SerControlTurret(engine::Entity* go);
    void ControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration);
    void RpcControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration);
    void UserCode_RpcControlTurret(engine::Entity* go, engine::Vector3 pos, float duration);
    static const netcode::RemoteCallId kRpcControlTurret;
};

}  // namespace game
