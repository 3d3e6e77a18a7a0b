/*
 * Takes a missile from launch to blast and passes on the turret throws the blast causes.
 * ApplyTriggerExplosion settles the damage, ends the flight, plays the effect, disables the
 * missile and then tells its listeners. On the server, killed tanks come back through
 * SerControlTurret, which moves the turret locally and sends the same landing point and duration
 * to the clients. The renderers are on from launch until the explosion.
 */
#include "roster/armadatank/GuillotineMissile.h"

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/armadatank/GuillotineKnockOff.h"

namespace game {
// These two names must match the ones given to RegisterRpc below, since the id is worked out from
// them.
const netcode::RemoteCallId GuillotineMissile::kRpcControlTurret =
    netcode::RemoteCalls::IdOf("GuillotineMissile", "RpcControlTurret");

void GuillotineMissile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                                    const engine::Vector3& targetP) {
    BallisticMissile::InitMissile(originP, velo, targetP);
    if (engine::Animation* a = missileAnimation.get()) a->Play();
}

void GuillotineMissile::OnLaunchedByCommand() {
    BallisticMissile::OnLaunchedByCommand();
    // Undoes the hiding in DisableAfterExplosion, so a missile launched again is visible.
    ShowRenders(true);
}

void GuillotineMissile::ShowRenders(bool on) {
    for (const auto& r : renders)
        if (r) r->SetEnabled(on);
}

void GuillotineMissile::ApplyTriggerExplosion() {
    if (exploded) return;
    // Set before any damage is dealt, so a second trigger, even one raised by that damage, does
    // nothing.
    exploded = true;
    // With no known shooter the missile is its own source, so Resolve has one to pass on.
    if (!damageSource) damageSource = &entity();
    // A direct hit of the missile knocks nothing off.
    GuillotineKnockOff::Resolve(*this, FlightDamage(), true, false,
                                [this](engine::Entity* go) { SerControlTurret(go); });
    // Resolve has finished with the missile's position and cached contact by now; the calls from
    // here on end the flight and disable it.
    EndFlightOfShot();
    PlayExplosionFX();
    DisableAfterExplosion();
    onTriggerExplosion.Invoke();
}

void GuillotineMissile::DisableAfterExplosion() {
    BallisticMissile::DisableAfterExplosion();
    StopTrailFX();
    ShowRenders(false);
}

void GuillotineMissile::SerControlTurret(engine::Entity* go) {
    if (!netcode::CheckServerActive("System.Void GuillotineMissile::SerControlTurret(UnityEngine.GameObject)")) return;
    GuillotineKnockOff::SerThrow(*this, go, GuillotineKnockOff::kMissileSideSpeed,
                                 [this](engine::Entity* turretOf, const engine::Vector3& pos, float duration) {
                                     // Called directly because the RPC handler returns early on
                                     // the server.
                                     ControlTurret(turretOf, pos, duration);
                                     RpcControlTurret(turretOf, pos, duration);
                                 });
}

void GuillotineMissile::ControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration) {
    GuillotineKnockOff::ControlTurret(go, pos, duration);
}

void GuillotineMissile::RpcControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration) {
    // The throw is sent once, so a client that lost the message would keep the turret on the
    // wreck.
    SendRpc(kRpcControlTurret, netcode::Channels::Reliable, go, pos, duration);
}

void GuillotineMissile::UserCode_RpcControlTurret(engine::Entity* go, engine::Vector3 pos, float duration) {
    if (ServerActive()) return;  // the server threw it when it sent this
    ControlTurret(go, pos, duration);
}

void RegisterGuillotineMissileTypes() {
    GuillotineMissile::Fields(engine::ComponentRegistry::Register<GuillotineMissile>("GuillotineMissile"));
    netcode::RemoteCalls::RegisterRpc("GuillotineMissile", "RpcControlTurret",
                                      &GuillotineMissile::UserCode_RpcControlTurret);
}

}  // namespace game
