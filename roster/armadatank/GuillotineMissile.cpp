#include "roster/armadatank/GuillotineMissile.h"

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/armadatank/GuillotineKnockOff.h"

namespace game {
namespace {
const auto kRegistered =
    GuillotineMissile::Fields(engine::ComponentRegistry::Register<GuillotineMissile>("GuillotineMissile"));
}  // namespace

const netcode::RemoteCallId GuillotineMissile::kRpcControlTurret = netcode::RemoteCalls::RegisterRpc(
    "GuillotineMissile", "RpcControlTurret", &GuillotineMissile::UserCode_RpcControlTurret);

void GuillotineMissile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                                    const engine::Vector3& targetP) {
    BallisticMissile::InitMissile(originP, velo, targetP);
    if (engine::Animation* a = missileAnimation.get()) a->Play();
}

void GuillotineMissile::OnLaunchedByCommand() {
    BallisticMissile::OnLaunchedByCommand();
    ShowRenders(true);
}

void GuillotineMissile::ShowRenders(bool on) {
    for (const auto& r : renders)
        if (r) r->SetEnabled(on);
}

void GuillotineMissile::ApplyTriggerExplosion() {
    if (exploded) return;
    exploded = true;
    if (!damageSource) damageSource = &entity();
    const Damage flight = FlightDamage();
    if (flight.isAreaDamage) {
        for (const auto& killed : GuillotineKnockOff::Blast(*this, flight, true))
            if (killed && ServerActive()) SerControlTurret(&killed->entity());
    } else if (cacheCollision && cacheCollision->collider) {
        if (auto* hit = cacheCollision->collider->GetComponentInParent<BaseLifeObject>())
            hit->ImplementDamage(flight, damageSource.get());
    }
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
    const auto flight =
        GuillotineKnockOff::PlanFlight(go, transform().position(), GuillotineKnockOff::kMissileSideSpeed);
    if (!flight) return;
    ControlTurret(go, flight->landing, flight->duration);
    RpcControlTurret(go, flight->landing, flight->duration);
}

void GuillotineMissile::ControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration) {
    GuillotineKnockOff::ControlTurret(go, pos, duration);
}

void GuillotineMissile::RpcControlTurret(engine::Entity* go, const engine::Vector3& pos, float duration) {
    SendRpc(kRpcControlTurret, netcode::Channels::Reliable, go, pos, duration);
}

void GuillotineMissile::UserCode_RpcControlTurret(engine::Entity* go, engine::Vector3 pos, float duration) {
    if (ServerActive()) return;  // the server threw it when it sent this
    ControlTurret(go, pos, duration);
}

}  // namespace game
