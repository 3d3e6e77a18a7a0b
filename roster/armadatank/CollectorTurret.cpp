/*
 * Links a collecting tank's platform to its stack and side guns. Pickups on the server and
 * announced ones on clients both go through the virtual AddTurret, so a subclass decides how a
 * turret is stacked. Side gun shots are timed here and fired by the subclass.
 */
#include "roster/armadatank/CollectorTurret.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/life/FlyOffedTurret.h"
#include "roster/armadatank/SideGuns.h"

namespace game {

void CollectorTurret::CollectNear(const engine::Vector3& hullPos, const std::function<void(uint32_t id)>& announce) {
    collected.CollectNear(
        hullPos, [this](FlyOffedTurret& f) { return AddTurret(f); }, announce);
}

void CollectorTurret::AddAnnounced(uint32_t flyOffId) {
    // An id this peer no longer knows is ignored.
    if (FlyOffedTurret* f = FlyOffedTurret::FindById(flyOffId)) AddTurret(*f);
}

void CollectorTurret::OpenGunSound() {
    if (engine::AudioSource* s = openGunSound.get()) s->Play();
}

void CollectorTurret::ScheduleSideGuns() {
    // Every delay counts from this call, not from the previous cue, so changing one time leaves
    // the others where they are.
    for (float t : SideGuns::kSoundCues) DelayAction(t, [this] { OpenGunSound(); });
    DelayAction(SideGuns::kGun1At, [this] { Gun1Fire(); });
    DelayAction(SideGuns::kGun2At, [this] { Gun2Fire(); });
    DelayAction(SideGuns::kGun3At, [this] { Gun3Fire(); });
}

engine::Vector3 CollectorTurret::GetOriginPos(engine::Transform& muzzle) {
    return SideGuns::OriginPos(*this, dBody, muzzle);
}

engine::Vector3 CollectorTurret::HullRight() {
    NetTankBody* hull = TankBody();
    return hull ? hull->transform().right() : transform().right();
}

engine::Vector3 CollectorTurret::HullUp() {
    NetTankBody* hull = TankBody();
    return hull ? hull->transform().up() : transform().up();
}

}  // namespace game
