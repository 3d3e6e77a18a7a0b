#pragma once
// The local player's fire input, on the local tank's turret: a tap (simple
// or double) on the battlefield, off the interface, aims at the world point
// under it and asks the turret to fire. Tanks never stop the aiming ray; a
// tap on open sky aims where the ray crosses the gun root's height.
#include "combat/controllers/BaseTurretController.h"
#include "engine/core/Event.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector3.h"
#include "touch/Gesture.h"

namespace game {

class TapTurretController : public BaseTurretController {
public:
    void OnTap(const touch::Gesture& g);
    // Where the ray meets the horizontal plane at height h.
    static engine::Vector3 GetNotHitPoint(const engine::Ray& ray, float h);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription tap_;
    engine::Subscription doubleTap_;
};

}  // namespace game
