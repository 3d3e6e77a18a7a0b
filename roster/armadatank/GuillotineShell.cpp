/*
 * Explodes a shell through the shared blast code and throws the turrets of the tanks it kills.
 * Damage comes first, then the end of the flight, the effect, the disabling and the listeners.
 * Kills reach SerControlTurret on the server, which throws its own copy and sends the plan;
 * clients apply that plan without working it out again.
 */
#include "roster/armadatank/GuillotineShell.h"

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/armadatank/GuillotineKnockOff.h"

namespace game {
const netcode::RemoteCallId GuillotineShell::kRpcControlTurret =
    netcode::RemoteCalls::IdOf("GuillotineShell", "RpcControlTurret");

void GuillotineShell::ApplyTriggerExplosion() {
    // Further triggers stop here, so damage is dealt and listeners are called once while exploded
    // stays set.
    if (exploded) return;
    exploded = true;
    if (!damageSource) damageSource = &entity();
    // No push; a direct hit that kills knocks the turret off too.
    GuillotineKnockOff::Resolve(*this, FlightDamage(), false, true,
                                [this](engine::Entity* go) { SerControlTurret(go); });
    EndFlightOfShot();
    PlayExplosionFX();
    DisableAfterExplosion();
    onTriggerExplosion.Invoke();
}

void GuillotineShell::SerControlTurret(engine::Entity* go) {
    // Planning on the server alone gives all peers one landing point.
    if (!netcode::CheckServerActive("System.Void GuillotineShell::SerControlTurret(UnityEngine.GameObject)")) return;
    // At side speed 3, a turret in direction (0.6, 0.8, 0) from the blast starts at (1.8, 20, 0).
    GuillotineKnockOff::SerThrow(*this, go, GuillotineKnockOff::kShellSideSpeed,
                                 [this](engine::Entity* turretOf, const engine::Vector3& pos, float duration) {
                                     ControlTurret(turretOf, pos, duration);
                                     RpcControlTurret(turretOf, pos, duration);
                                 });
}

void GuillotineShell::ControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration) {
    GuillotineKnockOff::ControlTurret(go, pos, duration);
}

void GuillotineShell::RpcControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration) {
    SendRpc(kRpcControlTurret, netcode::Channels::Reliable, go, pos, duration);
}

void GuillotineShell::UserCode_RpcControlTurret(engine::Entity* go, engine::Vector3 pos, float duration) {
    // Without this return a host, server and client at once, would run ControlTurret twice for one
    // throw.
    if (ServerActive()) return;  // the server threw it when it sent this
    ControlTurret(go, pos, duration);
}

void RegisterGuillotineShellTypes() {
    GuillotineShell::Fields(engine::ComponentRegistry::Register<GuillotineShell>("GuillotineShell"));
    // The names must be those that kRpcControlTurret was made from.
    netcode::RemoteCalls::RegisterRpc("GuillotineShell", "RpcControlTurret",
                                      &GuillotineShell::UserCode_RpcControlTurret);
}

}  // namespace game
