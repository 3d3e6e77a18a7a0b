/*
 * Ties a cooldown gauge to the tank's transformation. Init finds the turret and subscribes to its
 * change event, the handler shows or hides the gauge's root, and LateUpdate copies the cooldown
 * into the image. On strips other than the player's own no turret is bound, so none of this runs.
 */
#include "presentation/hud/HealthStrip_T100.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "framework/tools/TimeCD.h"
#include "roster/t100/T100Tank.h"
#include "roster/t100/T100Turret.h"

namespace game {
namespace {

// Gives null for a null object, another kind of tank or another turret, so callers need just one
// check.
T100Turret* TurretOf(BaseLifeObject* lo) {
    auto* tank = dynamic_cast<T100Tank*>(lo);
    return tank ? dynamic_cast<T100Turret*>(tank->turret.get()) : nullptr;
}

}  // namespace

void HealthStrip_T100::Init(BaseLifeObject& lo) {
    HealthStrip::Init(lo);
    if (!HideGaugeUnlessOwn(battleShipTurretFireImage.get())) return;
    turret_ = TurretOf(&lo);
    if (T100Turret* t = turret_.get())
        transSub_ = t->onStartOrFinishTrans.Subscribe([this](bool on) { OnStartOrFinishTrans(on); });
    // Hidden until the first event reports a transformation.
    if (engine::Entity* root = battleTurretFireCDRoot.get()) root->SetActive(false);
}

TimeCD* HealthStrip_T100::battleShipTurretCD() const { return turret_ ? &turret_->battleShipGunFireCD : nullptr; }

void HealthStrip_T100::OnStartOrFinishTrans(bool transformed) {
    if (engine::Entity* root = battleTurretFireCDRoot.get()) root->SetActive(transformed);
}

void HealthStrip_T100::LateUpdate() {
    HealthStrip::LateUpdate();
    const TimeCD* cd = battleShipTurretCD();
    engine::Image* gauge = battleShipTurretFireImage.get();
    // The root's visibility is not checked, so the fill is kept current while hidden and is right
    // when the gauge appears.
    if (!cd || !gauge) return;
    const float p = cd->CDPercent();
    gauge->SetFillAmount(p);
    gauge->SetColor(p >= 1 ? engine::Color::white : engine::Color::black);
}

void HealthStrip_T100::DisableStrip() {
    // Read before the base call, which forgets the target; afterwards the turret could no longer
    // be reached through lifeObject.
    BaseLifeObject* lo = lifeObject.get();
    HealthStrip::DisableStrip();
    // The subscription is the turret's; let go of it only while the turret is still there.
    if (TurretOf(lo)) transSub_.Reset();
}

void RegisterHealthStrip_T100Types() {
    (HealthStrip::RegisterType(),
     engine::ComponentRegistry::Register<HealthStrip_T100>("HealthStrip_T100")
         .Inherits<HealthStrip>()
         .Field("battleTurretFireCDRoot", &HealthStrip_T100::battleTurretFireCDRoot)
         .Field("battleShipTurretFireImage", &HealthStrip_T100::battleShipTurretFireImage));
}

}  // namespace game
