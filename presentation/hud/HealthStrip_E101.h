#pragma once
// The E101's strip: on the player's own strip a gauge fills with the rail
// gun's charge, from black towards orange while charging and red once full.
// Other E101s show a plain strip.
#include "engine/core/Object.h"
#include "presentation/hud/HealthStrip.h"

namespace game {

class E101Turret;
class SimpleTimeCD;

class HealthStrip_E101 : public HealthStrip {
public:
    static const engine::Color kChargingColor;  // orange, reached just before full

    void Init(BaseLifeObject& lo) override;
    void LateUpdate() override;

    // The rail gun's charging cooldown; none on other strips.
    SimpleTimeCD* railGunChargeCD() const;

    engine::Handle<engine::Image> railGunChargeCDImage;

private:
    engine::Handle<E101Turret> turret_;
};

}  // namespace game
