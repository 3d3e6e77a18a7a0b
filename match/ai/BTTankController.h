#pragma once
// The AI controller of a tank. Until the behaviour tree drives it, it runs a
// plain seek-and-fire behaviour: pick the nearest living enemy tank within
// sightRange, drive towards it until within kStandOff, and fire at it
// whenever the turret is ready and the target is within kFireRange; with no
// enemy in sight it waits. It decides in the frame update,
// not in a physics step, as an input does. It uses no randomness, so a
// battle of these controllers plays the same on every run.
//
// It acts only on the tank's holder (the server for an AI tank) and only
// while the match's tank and turret gates are open.
#include "combat/bodies/BaseTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "engine/core/Object.h"

namespace game {

class BTTankController : public BaseTankController {
public:
    static constexpr float kStandOff = 12;
    static constexpr float kFireRange = 35;
    static constexpr float kAimHeight = 0.5f;  // above the target's origin, the hull's middle
    static constexpr float kAimAside = 0.5f;   // to the shooter's right, still on the hull
    static constexpr float kSightRange = 45;

    // The tank it goes for now; none without a living enemy.
    BaseTankBody* Target() const { return target.get(); }

    void MUpdate() override;

    float sightRange = kSightRange;
    engine::Handle<BaseTankBody> target;
    int shotsRequested = 0;
};

}  // namespace game
