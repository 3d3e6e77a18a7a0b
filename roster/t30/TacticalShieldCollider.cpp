/*
 * Switches a box and its mesh together and turns hostile hits on the open box into health for the
 * tank. A contact passes the open flag first, then IsHostileHit, which goes from the touching
 * entity to its projectile, to the shooter and to the tank's own hostility test.
 */
#include "roster/t30/TacticalShieldCollider.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/projectiles/ExplosionObject.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collision.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void TacticalShieldCollider::Start() {
    // Looked up while the shield still hangs under the tank: once TacticalShield detaches itself,
    // a search through the parents no longer reaches the tank, and only the stored handle does.
    MyTank();
    if (!boxCollider) boxCollider = GetComponent<engine::BoxCollider>();
    // Brings box and mesh in line with the flag, which is false by default; the box must be found
    // first.
    SetOpen(open);
}

NetTankBody* TacticalShieldCollider::MyTank() {
    if (!myTank_) myTank_ = GetComponentInParent<NetTankBody>();
    return myTank_.get();
}

void TacticalShieldCollider::Open() { SetOpen(true); }
void TacticalShieldCollider::Close() { SetOpen(false); }

void TacticalShieldCollider::SetOpen(bool value) {
    open = value;
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(value);
    if (engine::MeshRenderer* mesh = shieldMesh.get()) mesh->SetEnabled(value);
}

bool TacticalShieldCollider::IsHostileHit(const engine::Collision& collision) {
    const engine::Entity* other = collision.entity();
    // The entity that touched may be a child of the projectile, so its parents are searched too.
    const ExplosionObject* projectile = other ? other->GetComponentInParent<ExplosionObject>() : nullptr;
    if (!projectile) return false;
    const engine::Entity* source = projectile->damageSource.get();
    const BaseCampObject* shooter = source ? source->GetComponent<BaseCampObject>() : nullptr;
    NetTankBody* tank = MyTank();
    // A missing shooter or tank counts as not hostile.
    return shooter && tank && tank->IsHostile(shooter);
}

void TacticalShieldCollider::OnCollisionEnter(const engine::Collision& collision) {
    if (!open) return;
    // Only an enemy's shot heals: an ally parked against the box, a crate or
    // the tank's own hull would otherwise heal it without limit.
    if (!IsHostileHit(collision)) return;
    // IsHostileHit has just gone through MyTank, so the handle is already filled.
    NetTankBody* tank = myTank_.get();
    // Health is the server's; a client's copy of the shield only sounds.
    if (tank && tank->isServer()) tank->AddHealth(AddHP);
    if (engine::AudioSource* s = reflectSound.get()) s->Play();
}

void RegisterTacticalShieldColliderTypes() {
    engine::ComponentRegistry::Register<TacticalShieldCollider>("TacticalShieldCollider")
        .Field("boxCollider", &TacticalShieldCollider::boxCollider)
        .Field("shieldMesh", &TacticalShieldCollider::shieldMesh)
        .Field("reflectSound", &TacticalShieldCollider::reflectSound);
}

}  // namespace game
