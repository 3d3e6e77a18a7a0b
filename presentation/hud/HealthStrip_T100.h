#pragma once
// The T100's strip: on the player's own strip, while the tank is a
// battleship, a gauge shows the battleship guns' cooldown, white once ready
// and black while cooling. Other T100s show a plain strip.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "presentation/hud/HealthStrip.h"

namespace game {

class T100Turret;
class TimeCD;

class HealthStrip_T100 : public HealthStrip {
public:
    void Init(BaseLifeObject& lo) override;
    void LateUpdate() override;
    void DisableStrip() override;

    // Shows the gauge exactly while the last change said the tank is a battleship.
    void OnStartOrFinishTrans(bool transformed);

    // The battleship guns' cooldown; none on other strips.
    TimeCD* battleShipTurretCD() const;

    engine::Handle<engine::Entity> battleTurretFireCDRoot;
    engine::Handle<engine::Image> battleShipTurretFireImage;

private:
    engine::Handle<T100Turret> turret_;
    engine::Subscription transSub_;
};

}  // namespace game
