#pragma once
// The puppet tank's skill missile. It keeps accelerating along its nose,
// climbs or dives toward the aimed point's height, and is steered sideways
// by its own tank's movement: the server samples the tank's move direction
// (negated while it reverses) at most once per 11 frames and sends each
// sample with the last frame it applies to; every peer flies the missile
// itself, applying a sample while its window lasts and keeping the last
// applied one afterwards. A sample that reaches a client after its window
// is never applied there; the server's flight decides the hits.
#include <cstdint>

#include "combat/projectiles/BaseMissile.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class NetTankBody;

class PuppetMissile : public BaseMissile {
public:
    static constexpr int32_t kSampleWindow = 10;         // frames a sample applies after the one it was taken in
    static constexpr float kForwardThrust = 4;           // m/s²
    static constexpr float kClimbThrust = 20;            // m/s² at the aimed height's full pull
    static constexpr float kSteerPerSpeed = 10 * 0.05f;  // m/s² per m/s of speed

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return ExplosionObject::Fields(std::move(b));
    }

    // flight
    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void InFixedUpdateControl() override;
    void InUpdateControl() override {}
    void DisableAfterExplosion() override;

    // steering, server
    void OnPuppetTankBodyMove(engine::Vector2 direction, bool forward);
    void RpcSyncPuppetControl(engine::Vector2 sample, int32_t frame);
    void UserCode_RpcSyncPuppetControl(engine::Vector2 sample, int32_t frame);
    static const netcode::RemoteCallId kRpcSyncPuppetControl;

    engine::Vector3 targetPosition;
    engine::Handle<NetTankBody> puppetTankBody;  // server only
    engine::Vector2 puppetHorizontalVec;         // the latest sample
    int32_t puppetControlFrame = 0;              // the last frame the sample applies to
    engine::Vector2 cachedHoriVec;               // the sample applied last

private:
    engine::Subscription moveSub_;
};

}  // namespace game
