#pragma once
// A fixed bunker whose turret (the laser turret on its entity) fires
// straight ahead on a timer: first `startDelay` seconds after it wakes, then
// every `interval` seconds (plus the frame that crosses it). The timer runs on
// every peer; the shot happens only where the server role runs, since the
// turret builds its effect command there alone. As the turret's network
// layer it runs effect commands locally and ignores everything else.
#include "combat/weapons/INetTurret.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseTurret;

class BunkerTurret : public TEngineBehaviour, public INetTurret {
public:
    static constexpr float kAimAhead = 10;

    // Fires the timer's shot now.
    void TestFire();

    // the turret's network layer
    void L2S_FireAt(const engine::Vector3&, const OptionalBytes&) override {}
    void S2C_SendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData) override;
    void S2C_SendExploObjectCommand(ExplosionObjectType, const std::vector<uint8_t>&, const Damage&) override {}
    void S2C_LockTarget(engine::Entity*) override {}
    void S2C_TurretRotateTowards(const engine::Vector3&) override {}

    void Start() override;
    void LateUpdate() override;

    // settings (template data)
    float startDelay = 2;
    float interval = 5;

    engine::Handle<BaseTurret> turret;
    float t = 0;
    int shots = 0;  // fired so far
};

}  // namespace game
