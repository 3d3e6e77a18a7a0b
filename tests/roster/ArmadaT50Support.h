#pragma once
// Helpers for the collecting tanks (the Armada tank, the T50) and their
// guillotine projectiles: a projectile made from its shipped template in
// the current world, and a turret knocked off a tank straight to a landing
// point, as a guillotine blast would leave it.
#include <gtest/gtest.h>

#include <string>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/FlyOffedTurret.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/armadatank/GuillotineKnockOff.h"

namespace game::testing {

inline constexpr const char* kGuillotineMissilePath = "1ExplosionObjects/0CommonType/GuillotineMissile";
inline constexpr const char* kGuillotineShellPath = "1ExplosionObjects/0CommonType/ArmadaGuillotineShell";

// The projectile of the template at path, at pos, fired by shooter; not yet
// networked (the caller spawns it where it needs its calls to travel).
template <typename T>
T* MakeProjectile(const std::string& path, const engine::Vector3& pos, engine::Entity* shooter) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
    if (!tmpl) return nullptr;
    engine::Entity* e = engine::Instantiate(*tmpl);
    e->transform().SetPosition(pos);
    T* p = e->GetComponent<T>();
    if (p) p->damageSource = shooter;
    return p;
}

// The turret of tank, knocked off and lying at landing at once.
inline FlyOffedTurret* KnockOffTo(NetTankBody& tank, const engine::Vector3& landing) {
    BaseTurret* t = tank.GetComponentInChildren<BaseTurret>();
    if (!t) return nullptr;
    GuillotineKnockOff::ControlTurret(&tank.entity(), landing, 0);
    return t->entity().GetComponent<FlyOffedTurret>();
}

}  // namespace game::testing
