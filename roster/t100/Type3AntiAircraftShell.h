#pragma once
// The air-bursting shell of the T100's battleship guns, and the carrier of
// the T80's skill shell: a gun shell that bursts once it has passed the top
// of its arc, throwing its sub-shells from their spots in its model. Every
// peer bursts its own copy when its nose points down; no message is
// involved. A shell that hits something on its way up explodes whole,
// without its sub-shells, unless its bursts are left to a manual trigger.
#include <vector>

#include "combat/projectiles/BaseTankShell.h"
#include "combat/projectiles/SubExplosionObject.h"

namespace game {

class Type3AntiAircraftShell : public BaseTankShell {
public:
    static constexpr float kSubShellExpand = 0.4f;  // forward spread of the sub-shells' directions

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTankShell::Fields(std::move(b))
            .Field("subShells", &Type3AntiAircraftShell::subShells)
            .Field("subShellDamageMulti", &Type3AntiAircraftShell::subShellDamageMulti)
            .Field("manualControlExplosion", &Type3AntiAircraftShell::manualControlExplosion)
            .Field("ifFixedShellSpeed", &Type3AntiAircraftShell::ifFixedShellSpeed)
            .Field("fixedShellSpeed", &Type3AntiAircraftShell::fixedShellSpeed)
            .Field("rpcTriggerExploFrame", &Type3AntiAircraftShell::rpcTriggerExploFrame);
    }

    void Start() override;
    void InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) override;
    // Bursts once the nose points down.
    void MFixedUpdate() override;
    // The carrier's own explosion, then, once per launch, the sub-shells.
    void ApplyTriggerExplosion() override;
    // Not reused while a sub-shell still flies.
    bool IsIdle() const override;
    int RpcTriggerExplosionDelay() const override { return rpcTriggerExploFrame; }

    // template
    std::vector<engine::Handle<SubExplosionObject>> subShells;
    float subShellDamageMulti = 1;  // each sub-shell's share of the carrier's damage
    bool manualControlExplosion = false;
    bool ifFixedShellSpeed = false;
    float fixedShellSpeed = 8;     // m/s of the sub-shells when fixed
    int rpcTriggerExploFrame = 0;  // steps a client waits on an explosion the server reported

    // state
    bool subShellInited = false;
    float ShellSpeed = 0;  // m/s when it burst
    bool goingDownTrig = false;
};

}  // namespace game
