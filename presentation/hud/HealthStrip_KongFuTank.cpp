/*
 * Shows the tank's energy on a gauge, read anew after each base update. Init sets the tank handle
 * only on the player's own strip, and an empty handle makes LateUpdate leave the gauge alone.
 */
#include "presentation/hud/HealthStrip_KongFuTank.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "roster/kongfutank/KongFuTank.h"

namespace game {
const engine::Color HealthStrip_KongFuTank::kFullColor{1, 0.5f, 0, 1};

void HealthStrip_KongFuTank::Init(BaseLifeObject& lo) {
    HealthStrip::Init(lo);
    if (!HideGaugeUnlessOwn(kongFuTankImage.get())) return;
    kongFuTank = dynamic_cast<KongFuTank*>(&lo);
}

void HealthStrip_KongFuTank::LateUpdate() {
    HealthStrip::LateUpdate();
    const KongFuTank* tank = kongFuTank.get();
    engine::Image* gauge = kongFuTankImage.get();
    if (!tank || !gauge) return;
    const float fill = tank->KongFuEnergyValuePercent();
    gauge->SetFillAmount(fill);
    // Energy mode is tested before the fill, so the gauge stays cyan even at 1. Outside it, a fill
    // of 0.9 is white and 1 is orange.
    if (tank->energyMode) {
        gauge->SetColor(engine::Color::cyan);
    } else {
        gauge->SetColor(fill >= 1 ? kFullColor : engine::Color::white);
    }
}

void RegisterHealthStrip_KongFuTankTypes() {
    (HealthStrip::RegisterType(), engine::ComponentRegistry::Register<HealthStrip_KongFuTank>("HealthStrip_KongFuTank")
                                      .Inherits<HealthStrip>()
                                      .Field("kongFuTankImage", &HealthStrip_KongFuTank::kongFuTankImage));
}

}  // namespace game
