/*
 * Scans the pool of flying projectiles each frame while the sphere is open and decides by their
 * motion what happens to them. Those heading for the centre go to Reflect once their nose is
 * inside; the others may get their through-shield reaction. The tests compare squared distances
 * with sqrRadius, which Start works out once from the collider.
 */
#include "roster/t31/T31SphereShieldCollider.h"

#include <algorithm>

#include "combat/bodies/BaseTankBody.h"
#include "combat/physics/AccelateForce.h"
#include "combat/projectiles/BaseMissile.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/IOnHitShield.h"
#include "combat/projectiles/IOnThroughShield.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void T31SphereShieldCollider::Start() {
    if (!sphereCollider) sphereCollider = GetComponent<engine::SphereCollider>();
    if (engine::SphereCollider* s = sphereCollider.get()) {
        const engine::Vector3 scale = s->transform().lossyScale();
        // A sphere collider grows with its largest scale axis: radius 0.5 at scale (4, 4, 6) gives
        // r = 3 and sqrRadius = 9.
        const float r = s->radius() * std::max({scale.x, scale.y, scale.z});
        sqrRadius = r * r;
    }
    BaseShieldCollider::Start();
}

void T31SphereShieldCollider::Open() { SetOpen(true); }
void T31SphereShieldCollider::Close() { SetOpen(false); }

void T31SphereShieldCollider::Update() {
    // A closed sphere skips the scan, and several projectiles turned back in one frame are noted
    // once.
    if (open && CheckProjectiles()) NoteReflected();
}

bool T31SphereShieldCollider::CheckProjectiles() {
    const engine::Vector3 c = transform().position();
    bool reflected = false;
    for (IShell* p : FlyerExplosionObject::IShellPool()) {
        if (!p || p->Exploded() || p->IsIdle()) continue;
        auto* box = dynamic_cast<engine::BoxCollider*>(p->MyCollider());
        if (!box) continue;
        engine::Transform& t = p->MyTransform();
        engine::Rigidbody* body = p->MyRigidBody();
        // A projectile without a rigid body counts as motionless; its dot product is 0, so it
        // takes the leaving branch.
        const engine::Vector3 velocity = body ? body->velocity() : engine::Vector3::zero;
        // Positive means it is closing in: with the centre at the origin, a projectile at (0, 0,
        // -10) moving at (0, 0, 50) gives 10 * 50 = 500.
        if (engine::Vector3::Dot(c - t.position(), velocity) > 0) {
            // The middle of the box's front face: a box 2 long centred on its origin has its nose
            // at local z = 1.
            const engine::Vector3 nose = t.TransformPoint(box->center() + engine::Vector3(0, 0, box->size().z / 2));
            if ((nose - c).sqrMagnitude() > sqrRadius) continue;
            if (Reflect(*p, nose, c)) reflected = true;
            continue;
        }
        auto* through = dynamic_cast<IOnThroughShield*>(p);
        if (through && !through->OnThroughTriggered() && (t.position() - c).sqrMagnitude() < sqrRadius) {
            // Marked before the reaction runs, so later frames inside the sphere do not trigger it
            // again.
            through->SetOnThroughTriggered(true);
            through->OnThroughShield(this);
        }
    }
    return reflected;
}

bool T31SphereShieldCollider::Reflect(IShell& p, const engine::Vector3& nose, const engine::Vector3& centre) {
    BaseTankBody* owner = tankBody.get();
    if (engine::Entity* from = p.MyDamageSource(); owner && from) {
        auto* shooter = from->GetComponent<BaseTankBody>();
        if (!shooter) return false;
        // Three cases: an enemy's projectile changes its source to the shield's tank, the tank's
        // own goes on unchanged, and an ally's leaves the method untouched.
        if (owner->IsHostile(shooter)) {
            p.SetMyDamageSource(&owner->entity());
        } else if (shooter != owner) {
            return false;  // an ally's passes
        }
    }
    engine::Entity& e = p.MyTransform().entity();
    if (dynamic_cast<BaseMissile*>(&p) || e.GetComponent<AccelateForce>()) {
        // A nose due east of the centre gives (1, 0, 0) + (0, 0.5, 0) = (1, 0.5, 0) with the
        // default upwards.
        p.ChangeDirction((nose - centre).normalized() + engine::Vector3(0, upwards, 0), multi);
    } else {
        p.TriggerExplosion();
    }
    // Reached after a throw-back and after an explosion alike.
    if (auto* hit = dynamic_cast<IOnHitShield*>(&p)) hit->OnHitShield(this);
    return true;
}

void RegisterT31SphereShieldColliderTypes() {
    // The radius is not a template field, because Start derives it from sphereCollider.
    engine::ComponentRegistry::Register<T31SphereShieldCollider>("T31SphereShieldCollider")
        .Field("shieldMesh", &T31SphereShieldCollider::shieldMesh)
        .Field("reflectSound", &T31SphereShieldCollider::reflectSound)
        .Field("sphereCollider", &T31SphereShieldCollider::sphereCollider)
        .Field("upwards", &T31SphereShieldCollider::upwards)
        .Field("multi", &T31SphereShieldCollider::multi);
}

}  // namespace game
