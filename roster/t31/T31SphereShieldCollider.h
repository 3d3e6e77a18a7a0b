#pragma once
// The T31 sphere's working part. While open it looks at every flying
// projectile each frame: an enemy's that enters the sphere is thrown back
// outward and upward at multi times its speed when it is a missile or falls
// under extra gravity, and now counts as the T31's; any other enemy
// projectile explodes on the surface. The T31's own projectiles are thrown
// back too, allies' pass. A projectile leaving the sphere from inside gets
// its through-shield reaction once. Only box-shaped projectiles fired by a
// tank are looked at.
#include "engine/physics/SphereCollider.h"
#include "roster/common/BaseShieldCollider.h"

namespace game {

class IShell;

class T31SphereShieldCollider : public BaseShieldCollider {
public:
    void Start() override;
    void Update() override;

    // The collider, the mesh and open switch together.
    void Open();
    void Close();
    // One pass over the flying projectiles; true when it turned back or
    // exploded any.
    bool CheckProjectiles();

    // template
    engine::Handle<engine::SphereCollider> sphereCollider;
    float upwards = 0.5f;  // added to the thrown-back direction's height
    float multi = 0.8f;    // speed factor of a thrown-back projectile

    float sqrRadius = 0;

private:
    // What the sphere does to one approaching projectile; true when it acted.
    bool Reflect(IShell& p, const engine::Vector3& nose, const engine::Vector3& centre);
};

}  // namespace game
