#pragma once
// The AI controller of a tank. Until the behaviour tree drives it, it runs a
// plain seek-and-fire behaviour: pick the nearest living enemy tank within
// sightRange, drive towards it until within kStandOff, and fire at it
// whenever the turret is ready and the target is within kFireRange; with no
// enemy in sight it drives towards the point lookFor gives, or waits. It decides in the frame update, not in a physics
// step, as an input does. Once the turret is ready it hesitates a moment
// drawn from the engine's seeded generator before firing, so a battle of these controllers plays the
// same on every run of one seed and differently for another.
//
// It acts only on the tank's holder (the server for an AI tank) and only
// while the match's tank and turret gates are open.
#include <functional>
#include <optional>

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
    static constexpr float kMaxHesitation = 0.4f;  // seconds from the turret being ready to the shot

    // The tank it goes for now; none without a living enemy.
    BaseTankBody* Target() const { return target.get(); }

    void MUpdate() override;

    float sightRange = kSightRange;
    // Where to go with no enemy in sight (a scripted player's next goal).
    std::function<std::optional<engine::Vector3>()> lookFor;
    engine::Handle<BaseTankBody> target;
    int shotsRequested = 0;
    double holdFireUntil = -1;  // negative: not waiting
};

}  // namespace game
