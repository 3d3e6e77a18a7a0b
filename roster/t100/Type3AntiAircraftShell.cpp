/*
 * Bursts a shell in flight and throws its sub-shells, at most once per launch. Each physics step
 * looks at the nose and, once it points down, triggers the explosion, whose override passes a
 * share of the carrier's damage to the sub-shells and launches them. InitTankShell rearms the two
 * flags this depends on, and IsIdle keeps the carrier busy until its sub-shells have finished as
 * well.
 */
#include "roster/t100/Type3AntiAircraftShell.h"

#include <cmath>

#include "combat/fx/BaseFX.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

namespace game {
namespace {

// The cast drops the fraction: a share of 0.3 of 25 damage is 7.5 and becomes 7.
int32_t Share(float multi, int32_t value) { return static_cast<int32_t>(multi * static_cast<float>(value)); }
}  // namespace

void Type3AntiAircraftShell::Start() {
    BaseTankShell::Start();
    for (size_t i = 0; i < subShells.size(); ++i)
        if (subShells[i]) subShells[i]->ParentShellInitSubShell(static_cast<int>(i), kSubShellExpand);
}

void Type3AntiAircraftShell::InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) {
    BaseTankShell::InitTankShell(pos, velo);
    goingDownTrig = false;
    subShellInited = false;
}

bool Type3AntiAircraftShell::IsIdle() const {
    if (!BaseTankShell::IsIdle()) return false;
    for (const auto& s : subShells)
        if (s && !s->IsIdle()) return false;
    return true;
}

void Type3AntiAircraftShell::MFixedUpdate() {
    BaseTankShell::MFixedUpdate();
    if (IsIdle() || exploded || waitToActivate || manualControlExplosion) return;
    if (transform().forward().y >= 0) return;
    // Must be set before the call below, which throws sub-shells only with this flag or under
    // manual control.
    goingDownTrig = true;
    ApplyTriggerExplosion();
}

void Type3AntiAircraftShell::ApplyTriggerExplosion() {
    // Sampled before the base explosion, so the sub-shells inherit the flight speed whatever that
    // call does to the body.
    ShellSpeed = rigidBody ? rigidBody->velocity().magnitude() : 0.0f;
    BaseTankShell::ApplyTriggerExplosion();
    // If the base call did not explode the shell, subShellInited stays false and a later call can
    // still throw the sub-shells.
    if (subShellInited || !exploded || !(goingDownTrig || manualControlExplosion)) return;
    subShellInited = true;
    const float speed = ifFixedShellSpeed ? fixedShellSpeed : ShellSpeed;
    for (const auto& s : subShells) {
        if (!s) continue;
        s->damage.damage = Share(subShellDamageMulti, damage.damage);
        s->damage.extraPerDamage = Share(subShellDamageMulti, damage.extraPerDamage);
        s->InitSubShell(damageSource.get(), speed);
    }
}

void RegisterType3AntiAircraftShellTypes() {
    Type3AntiAircraftShell::Fields(
        engine::ComponentRegistry::Register<Type3AntiAircraftShell>("Type3AntiAircraftShell"));
}

}  // namespace game
