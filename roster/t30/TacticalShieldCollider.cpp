#include "roster/t30/TacticalShieldCollider.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void TacticalShieldCollider::Start() {
    MyTank();
    if (!boxCollider) boxCollider = GetComponent<engine::BoxCollider>();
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

void TacticalShieldCollider::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (!open) return;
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
