#pragma once
// The T60's strip: on the player's own strip three icons fill with the
// sub-turrets' cooldowns (white once ready, black while cooling) and turn
// with the hull's yaw, so each sits on the side of its sub-turret. Other T60s
// show a plain strip.
#include "engine/core/Object.h"
#include "presentation/hud/HealthStrip.h"

namespace game {

class TimeCD;

class HealthStrip_T60 : public HealthStrip {
public:
    void Init(BaseLifeObject& lo) override;
    void LateUpdate() override;

    // The sub-turrets' fire cooldowns; none on other strips.
    TimeCD* turret1CD = nullptr;
    TimeCD* turret2CD = nullptr;
    TimeCD* turret3CD = nullptr;

    engine::Handle<engine::Image> fire1Image;
    engine::Handle<engine::Image> fire2Image;
    engine::Handle<engine::Image> fire3Image;
    engine::Handle<engine::Transform> cdRoot;
    engine::Handle<engine::Transform> tankTrans;

private:
    engine::Handle<BaseTurret> turret_;  // keeps the cooldowns' owner in sight
};

}  // namespace game
