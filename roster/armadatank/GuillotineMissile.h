#pragma once
// The Armada tank's skill missile: a ballistic missile whose blast hurts
// everything within 4 m, pushes the bodies away and throws the turret off
// every tank it kills (GuillotineKnockOff). The server decides the kills and
// the turrets' flights and sends them to the clients on the reliable channel.
#include <vector>

#include "combat/projectiles/BallisticMissile.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class GuillotineMissile : public BallisticMissile {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BallisticMissile::Fields(std::move(b))
            .Field("missileAnimation", &GuillotineMissile::missileAnimation)
            .Field("renders", &GuillotineMissile::renders);
    }

    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void ApplyTriggerExplosion() override;
    void DisableAfterExplosion() override;

    // Server: throws the turret off go, here and on every client.
    void SerControlTurret(engine::Entity* go);
    void ControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration);
    void RpcControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration);
    void UserCode_RpcControlTurret(engine::Entity* go, engine::Vector3 pos, float duration);
    static const netcode::RemoteCallId kRpcControlTurret;

    engine::Handle<engine::Animation> missileAnimation;
    std::vector<engine::Handle<engine::Renderer>> renders;

protected:
    void OnLaunchedByCommand() override;

private:
    void ShowRenders(bool on);
};

}  // namespace game
