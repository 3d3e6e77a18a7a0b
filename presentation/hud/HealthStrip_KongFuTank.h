#pragma once
// The kung-fu tank's strip: on the player's own strip a gauge fills with the
// tank's energy, white while filling, orange once full, cyan in energy mode.
// Other kung-fu tanks show a plain strip.
#include "engine/core/Object.h"
#include "presentation/hud/HealthStrip.h"

namespace game {

class KongFuTank;

class HealthStrip_KongFuTank : public HealthStrip {
public:
    static const engine::Color kFullColor;  // orange

    void Init(BaseLifeObject& lo) override;
    void LateUpdate() override;

    engine::Handle<engine::Image> kongFuTankImage;
    engine::Handle<KongFuTank> kongFuTank;  // none on other strips
};

}  // namespace game
