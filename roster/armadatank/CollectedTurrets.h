#pragma once
// The stack of knocked-off turrets that a collecting tank (the Armada tank,
// the T50) carries on a gunless platform turret, bottom first, and the
// server-side search for turrets to take up.
//
// A turret that cannot carry another (not Overlapable) always stays on top:
// a later overlapable one goes in below it. The platform's shot fires every
// held turret, kFireInterval apart, each with its own weapon, through the
// platform's network layer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class BaseTurret;
class FlyOffedTurret;

class CollectedTurrets {
public:
    static constexpr float kFireInterval = 0.1f;  // seconds between the held turrets' shots
    static constexpr float kPickupRange = 2;      // metres from the hull, strictly less

    explicit CollectedTurrets(size_t maxCount) : maxCount_(maxCount) {}

    // Every peer: stacks the flying turret on platform. False (the turret
    // left flying) when the stack is full or its top cannot carry it and it
    // cannot carry the top. With putOnOtherBody the turret hears
    // OnPutOnOtherTankBody once stacked.
    bool Add(BaseTurret& platform, FlyOffedTurret& flying, bool putOnOtherBody);

    // The platform's fire test: its cooldown finished and enabled, and a turret held.
    bool CanFire(BaseTurret& platform) const;
    // Server: the platform's effect command, then each held turret's own FireAt.
    void FireAt(BaseTurret& platform, const engine::Vector3& target);
    // Every peer, at the effect command's frame: each held turret's own effect.
    void TurretFX(BaseTurret& platform, const engine::Vector3& target);

    // Server, each frame: walks the flying turrets from the last to the first
    // and offers each one within kPickupRange of hullPos to take (which calls
    // Add), then announces its id. A turret refused is not offered again
    // until the stack has changed, so a refusal is announced once.
    void CollectNear(const engine::Vector3& hullPos, const std::function<bool(FlyOffedTurret&)>& take,
                     const std::function<void(uint32_t id)>& announce);

    const std::vector<engine::Handle<BaseTurret>>& turrets() const { return turrets_; }
    size_t Count() const { return turrets_.size(); }
    size_t MaxCount() const { return maxCount_; }

private:
    std::vector<engine::Handle<BaseTurret>> turrets_;
    size_t maxCount_;
    // flying turret id -> held count when it was refused
    std::unordered_map<uint32_t, size_t> refusedAt_;
};

}  // namespace game
