/*
 * Each physics step accelerates the world's shells by kPush along the field's forward axis,
 * choosing the sign so that the push has no part against the shell's nose.
 */
#include "combat/projectiles/ForceField.h"

#include "combat/projectiles/FlyerExplosionObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void ForceField::Push(IShell& shell) const {
    engine::Vector3 d = transform().forward();
    // A shell flying exactly across the axis gives 0 and is pushed backwards.
    if (engine::Vector3::Dot(shell.MyTransform().forward(), d) <= 0) d = -d;
    shell.AddForce(d * kPush);
}

void ForceField::FixedUpdate() {
    for (IShell* shell : FlyerExplosionObject::IShellPool())
        if (shell) Push(*shell);
}

void RegisterForceFieldTypes() { engine::ComponentRegistry::Register<ForceField>("ForceField"); }

}  // namespace game
