#pragma once
// The transforming tanks' carrier shells in a stand-alone battle: a shipped
// carrier template spawned, started (its sub-shells parked) and launched,
// and a wall for it to hit.
#include <string>

#include "RosterTestSupport.h"
#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/t100/Type3AntiAircraftShell.h"

namespace game::testing {

// A wide thin wall across the z axis at z.
inline engine::Entity* MakeWall(float z) {
    engine::Entity* wall = engine::Entity::Create("Wall");
    wall->transform().SetPosition({0, 0, z});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 0.5f});
    return wall;
}

// The carrier of template 1ExplosionObjects/0CommonType/<name> in flight
// from (0, 1, 0) at velocity, or none when the template lacks the class.
inline Type3AntiAircraftShell* LaunchCarrier(RosterBattle& battle, const std::string& name,
                                             const engine::Vector3& velocity, int32_t damage = 1000) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/" + name);
    if (!tmpl) return nullptr;
    engine::Entity* e = engine::Instantiate(*tmpl);
    auto* shell = e ? e->GetComponent<Type3AntiAircraftShell>() : nullptr;
    if (!shell || !battle.server().Spawn(*e)) return nullptr;
    battle.Frames(1);  // started: the sub-shells leave the model and wait
    shell->damage.damage = damage;
    shell->InitBytesCommandAndDamSource(
        Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1, {0, 1, 0}, velocity}), nullptr);
    battle.Frames(1);
    return shell->WaitToActivate() ? nullptr : shell;
}

}  // namespace game::testing
