#pragma once
// The Aegis shield's flat catching box. While open, it looks at every
// flying projectile each frame: one moving the way the shield faces gets
// its pass-through notice once; one coming at the shield whose nose lies in
// the catching box is turned to the shield's facing at its own speed, and
// an enemy's now counts as the Aegis tank's. Only box-shaped projectiles
// are caught.
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "roster/common/BaseShieldCollider.h"

namespace game {

class IShell;

class AegisShieldCollider : public BaseShieldCollider {
public:
    void Start() override;
    void Update() override;

    // The box, the mesh and open switch together.
    void Open();
    void Close();
    // One pass over the flying projectiles; true when it caught any.
    bool CheckProjectiles();
    // Whether a world point lies in the catching box.
    bool InCatchingBox(const engine::Vector3& world) const;

    // template
    engine::Handle<engine::BoxCollider> boxCollider;
    engine::Vector3 shieldSize{4.28f, 1.82f, 1.0f};  // width, height, depth, metres
    float zOffset = 0.2f;                            // the box's centre lies this far behind the origin

private:
    void Catch(IShell& p);
};

}  // namespace game
