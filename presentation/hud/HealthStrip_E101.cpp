/*
 * Binds the strip to the rail gun turret of the player's own tank and copies its charge into a
 * gauge after each base update. Init fills the turret handle only on the own strip; elsewhere it
 * stays empty, railGunChargeCD gives null and LateUpdate stops after the base part.
 */
#include "presentation/hud/HealthStrip_E101.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "roster/e101/E101Turret.h"

namespace game {
const engine::Color HealthStrip_E101::kChargingColor{1, 0.5f, 0, 1};

void HealthStrip_E101::Init(BaseLifeObject& lo) {
    HealthStrip::Init(lo);
    if (!HideGaugeUnlessOwn(railGunChargeCDImage.get())) return;
    if (auto* tank = dynamic_cast<BaseTankBody*>(&lo)) turret_ = dynamic_cast<E101Turret*>(tank->turret.get());
}

SimpleTimeCD* HealthStrip_E101::railGunChargeCD() const { return turret_ ? &turret_->railgunChargingCD : nullptr; }

void HealthStrip_E101::LateUpdate() {
    HealthStrip::LateUpdate();
    const SimpleTimeCD* cd = railGunChargeCD();
    engine::Image* gauge = railGunChargeCDImage.get();
    if (!cd || !gauge) return;
    const float p = cd->CDPercent();
    gauge->SetFillAmount(p);
    // At p = 0.5 the blend has red 0.5 and green 0.25, half of the orange; at 1 it jumps to plain
    // red instead of ending on orange.
    gauge->SetColor(p >= 1 ? engine::Color::red : engine::Color::Lerp(engine::Color::black, kChargingColor, p));
}

void RegisterHealthStrip_E101Types() {
    (HealthStrip::RegisterType(), engine::ComponentRegistry::Register<HealthStrip_E101>("HealthStrip_E101")
                                      .Inherits<HealthStrip>()
                                      .Field("railGunChargeCDImage", &HealthStrip_E101::railGunChargeCDImage));
}

}  // namespace game
