/*
 * Turns back projectiles that fly into the shield's box. Each frame, while open, Update walks the
 * shared pool of shells: direction of flight is tested first, then the position of the nose, and
 * what passes both goes to Catch, which may change its owner, turns it and tells it. A frame with
 * at least one catch calls NoteReflected once, however many shells were caught.
 */
#include "roster/aegistank/AegisShieldCollider.h"

#include <cmath>

#include "combat/bodies/BaseTankBody.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/IOnHitShield.h"
#include "combat/projectiles/IOnThroughShield.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Entity.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void AegisShieldCollider::Start() {
    if (!boxCollider) boxCollider = GetComponent<engine::BoxCollider>();
    BaseShieldCollider::Start();
}

void AegisShieldCollider::Open() { SetOpen(true); }
void AegisShieldCollider::Close() { SetOpen(false); }

void AegisShieldCollider::Update() {
    if (open && CheckProjectiles()) NoteReflected();
}

bool AegisShieldCollider::InCatchingBox(const engine::Vector3& world) const {
    const engine::Vector3 q = transform().InverseTransformPoint(world);
    // Each half-size is tested in the shield's own space, so its rotation needs no extra care.
    // Adding zOffset puts the centre behind the origin: with depth 1 and offset 0.2, local z from
    // -0.7 to 0.3 is inside.
    return std::fabs(q.x) <= shieldSize.x * 0.5f && std::fabs(q.y) <= shieldSize.y * 0.5f &&
           std::fabs(q.z + zOffset) <= shieldSize.z * 0.5f;
}

bool AegisShieldCollider::CheckProjectiles() {
    const engine::Vector3 forward = transform().forward();
    bool caught = false;
    for (IShell* p : FlyerExplosionObject::IShellPool()) {
        if (!p || p->Exploded() || p->IsIdle()) continue;
        engine::Rigidbody* body = p->MyRigidBody();
        // A projectile without a rigidbody counts as standing still; its dot product is 0, so it
        // goes on to the position test.
        const engine::Vector3 velocity = body ? body->velocity() : engine::Vector3::zero;
        // This also keeps a caught shell from being caught again: once turned along the facing, it
        // takes this branch on the next pass.
        if (engine::Vector3::Dot(forward, velocity) > 0) {
            // Leaving along the facing: no position test, the notice only once.
            auto* through = dynamic_cast<IOnThroughShield*>(p);
            if (through && !through->OnThroughTriggered()) {
                through->SetOnThroughTriggered(true);
                through->OnThroughShield(this);
            }
            continue;
        }
        auto* box = dynamic_cast<engine::BoxCollider*>(p->MyCollider());
        if (!box) continue;
        // The nose is the middle of the box's front face: a box 2 long centred on its origin gives
        // local z = 1, then taken to world space.
        const engine::Vector3 nose =
            p->MyTransform().TransformPoint(box->center() + engine::Vector3(0, 0, box->size().z * 0.5f));
        if (!InCatchingBox(nose)) continue;
        Catch(*p);
        caught = true;
    }
    return caught;
}

void AegisShieldCollider::Catch(IShell& p) {
    BaseTankBody* owner = tankBody.get();
    // The damage source changes hands only when the shooter is hostile to the owner. A friend's
    // shell, or one whose source or owner is gone, is still turned but keeps its source.
    if (engine::Entity* from = p.MyDamageSource(); owner && from) {
        auto* shooter = from->GetComponent<BaseTankBody>();
        if (shooter && owner->IsHostile(shooter)) p.SetMyDamageSource(&owner->entity());
    }
    p.ChangeDirction(transform().forward(), 1);
    // Told last, so the projectile's handler runs after the new source and direction are set.
    if (auto* hit = dynamic_cast<IOnHitShield*>(&p)) hit->OnHitShield(this);
}

void RegisterAegisShieldColliderTypes() {
    engine::ComponentRegistry::Register<AegisShieldCollider>("AegisShieldCollider")
        .Field("shieldMesh", &AegisShieldCollider::shieldMesh)
        .Field("reflectSound", &AegisShieldCollider::reflectSound)
        .Field("boxCollider", &AegisShieldCollider::boxCollider)
        .Field("shieldSize", &AegisShieldCollider::shieldSize)
        .Field("zOffset", &AegisShieldCollider::zOffset);
}

}  // namespace game
