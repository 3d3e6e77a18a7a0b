/*
 * Binds three cooldowns of the turret to three icons and turns their common root with the hull.
 * Init takes plain pointers into the turret, and the turret handle beside them tells LateUpdate
 * when those pointers have lost their owner. On strips other than the player's own the pointers
 * and the hull handle stay empty, so the update does nothing beyond the base part.
 */
#include "presentation/hud/HealthStrip_T60.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "framework/tools/TimeCD.h"
#include "roster/t60/T60Turret.h"

namespace game {
namespace {

void Fill(engine::Image* image, const TimeCD* cd) {
    if (!image || !cd) return;
    const float p = cd->CDPercent();
    image->SetFillAmount(p);
    image->SetColor(p >= 1 ? engine::Color::white : engine::Color::black);
}

}  // namespace

void HealthStrip_T60::Init(BaseLifeObject& lo) {
    HealthStrip::Init(lo);
    if (!HideGaugeUnlessOwn(fire1Image.get())) return;
    auto* tank = dynamic_cast<BaseTankBody*>(&lo);
    if (!tank) return;
    // Set before the turret is looked up, so the icons turn with the hull even if the cast below
    // fails.
    tankTrans = &tank->transform();
    auto* turret = dynamic_cast<T60Turret*>(tank->turret.get());
    if (!turret) return;
    turret_ = turret;
    turret1CD = &turret->fire1CD;
    turret2CD = &turret->fire2CD;
    turret3CD = &turret->fire3CD;
}

void HealthStrip_T60::LateUpdate() {
    HealthStrip::LateUpdate();
    // The cooldowns are members of the turret and go with it, so the pointers must be cleared
    // before Fill reads them.
    if (!turret_) turret1CD = turret2CD = turret3CD = nullptr;
    Fill(fire1Image.get(), turret1CD);
    Fill(fire2Image.get(), turret2CD);
    Fill(fire3Image.get(), turret3CD);
    engine::Transform* hull = tankTrans.get();
    engine::Transform* root = cdRoot.get();
    if (!hull || !root) return;
    const engine::Vector3 f = hull->forward();
    // The root faces straight down with its up axis along the hull's heading. Dropping y keeps
    // pitch out: a forward of (0.6, 0.5, 0.62) gives an up of (0.6, 0, 0.62).
    root->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::down, {f.x, 0, f.z}));
}

void RegisterHealthStrip_T60Types() {
    (HealthStrip::RegisterType(), engine::ComponentRegistry::Register<HealthStrip_T60>("HealthStrip_T60")
                                      .Inherits<HealthStrip>()
                                      .Field("fire1Image", &HealthStrip_T60::fire1Image)
                                      .Field("fire2Image", &HealthStrip_T60::fire2Image)
                                      .Field("fire3Image", &HealthStrip_T60::fire3Image)
                                      .Field("cdRoot", &HealthStrip_T60::cdRoot));
}

}  // namespace game
