/*
 * Turns contacts into one explosion per flight: it resolves the damage, plays the effect and
 * switches the parts off for reuse. Init arms the object. A contact is stored and passed to
 * TriggerExplosion, which calls ApplyTriggerExplosion here and, on the server, sends a message
 * that clients run through the same method, at once or after a countdown in MFixedUpdate. The
 * exploded flag makes repeated triggers do nothing until Init or ResetSelf clears it.
 */
#include "combat/projectiles/ExplosionObject.h"

#include "combat/life/BaseLifeObject.h"
#include "combat/physics/AccelateForce.h"
#include "combat/physics/PositionInterpolation.h"
#include "combat/projectiles/FlightParts.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/tools/ResourcePath.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/Transport.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"
#include "combat/projectiles/IReuse.h"

namespace game {

// The two names must match those in RegisterExplosionObjectTypes, so that the id sent leads to the
// registered handler.
const netcode::RemoteCallId ExplosionObject::kRpcTriggerExplosion =
    netcode::RemoteCalls::IdOf("ExplosionObject", "RpcTriggerExplosion");

ExplosionObject::~ExplosionObject() = default;

bool ExplosionObject::ServerActive() const {
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    return server && server->active();
}

void ExplosionObject::SetLayerByName(const char* layerName) {
    const int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer >= 0) entity().SetLayer(layer);
}

// ---------------------------------------------------------------- state

void ExplosionObject::ResetSelf() {
    exploded = false;
    if (render) render->SetEnabled(true);
    for (const auto& r : extraRenders)
        if (r) r->SetEnabled(true);
    if (colider) colider->SetEnabled(true);
    if (rigidBody) rigidBody->SetDetectCollisions(true);
}

void ExplosionObject::LookUpParts() {
    if (inited) return;
    // Set before the search, so a part that isn't found is not looked up again.
    inited = true;
    accelateForce = GetComponentInChildren<AccelateForce>(true);
    if (render) posInterpolation = render->GetComponentInChildren<PositionInterpolation>(true);
}

Damage ExplosionObject::FlightDamage() const {
    Damage d = damage;
    d.isRealDamage = d.isRealDamage || fireRealDamage_;
    return d;
}

void ExplosionObject::SetFireDamage(const Damage& fire) {
    damage.damage = fire.damage;
    damage.ap = fire.ap;
    fireRealDamage_ = fire.isRealDamage;
}

// ---------------------------------------------------------------- flight

void ExplosionObject::Init() {
    LookUpParts();
    exploded = false;
    // A contact left from the last flight would otherwise be taken as the target of an explosion
    // that comes without one.
    cacheCollision.reset();
    cachedCollider = nullptr;
    armedBeforeStart_ = true;
    Parts().Arm(false);
}

// ---------------------------------------------------------------- contacts

void ExplosionObject::OnCollisionEnter(const engine::Collision& collision) {
    if (OnlyTriggerOnServer() && !ServerActive()) return;
    cacheCollision = collision;
    TriggerExplosion();
}

void ExplosionObject::OnTriggerEnter(engine::Collider& other) {
    if (OnlyTriggerOnServer() && !ServerActive()) return;
    // Needs a trigger as its own collider and a solid one on the other side, so two triggers
    // crossing set nothing off.
    if (!colider || !colider->isTrigger() || other.isTrigger()) return;
    cachedCollider = &other;
    TriggerExplosion();
}

// ---------------------------------------------------------------- explosion

void ExplosionObject::TriggerExplosion() {
    ApplyTriggerExplosion();
    if (ServerActive()) RpcTriggerExplosion();
}

void ExplosionObject::SerTriggerExplosion() {
    if (!netcode::CheckServerActive("void ExplosionObject::SerTriggerExplosion()")) return;
    TriggerExplosion();
}

void ExplosionObject::RpcTriggerExplosion() { SendRpc(kRpcTriggerExplosion, netcode::Channels::Reliable); }

void ExplosionObject::UserCode_RpcTriggerExplosion() {
    if (ServerActive()) return;  // a host exploded it already
    if (RpcTriggerExplosionDelay() <= 0) {
        ApplyTriggerExplosion();
        return;
    }
    // A second message during the countdown doesn't restart it.
    if (pendingRpcSteps_ < 0) pendingRpcSteps_ = RpcTriggerExplosionDelay();
}

void ExplosionObject::MFixedUpdate() {
    if (pendingRpcSteps_ < 0) return;
    // With a delay of 2 the count runs 2, 1, 0 and the explosion comes in the third step, when it
    // reaches -1, the value for nothing pending.
    if (--pendingRpcSteps_ >= 0) return;
    ApplyTriggerExplosion();
}

void ExplosionObject::ApplyTriggerExplosion() {
    if (exploded) return;
    // Raised before damage and events, so a trigger from inside them returns at the check above.
    exploded = true;
    pendingRpcSteps_ = -1;
    if (!damageSource) damageSource = &entity();

    BaseLifeObject* hit = nullptr;
    // A stored collision takes precedence over a trigger contact; with neither, hit stays null and
    // is passed on as such.
    if (cacheCollision && cacheCollision->collider)
        hit = cacheCollision->collider->GetComponentInParent<BaseLifeObject>();
    else if (cachedCollider) hit = cachedCollider->GetComponentInParent<BaseLifeObject>();

    Damage flight = FlightDamage();
    if (flight.isAreaDamage) {
        const engine::Vector3 centre = colider ? colider->bounds().center : transform().position();
        const auto reached = flight.MakeRangeExplosion(hit, centre, damageSource.get());
        if (ServerActive()) ApplyBuffOnMakeDamageToBLOS(reached);
    } else {
        flight.MakeDamage(hit, damageSource.get(), CanHurtSelf());
    }
    fireRealDamage_ = false;  // the shot's flag ends with its flight

    PlayExplosionFX();
    // The parts are off before listeners run, so a listener that launches the object again isn't
    // undone by this call.
    DisableAfterExplosion();
    onTriggerExplosion.Invoke();
}

void ExplosionObject::ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>&) {}

void ExplosionObject::DisableAfterExplosion() {
    // Needed here as well, since an object can be put away by its start before any Init.
    LookUpParts();
    Parts().Disarm(*this);
}

FlightParts ExplosionObject::Parts() const {
    return {render.get(), &extraRenders, colider.get(), rigidBody.get(), posInterpolation.get(), accelateForce.get()};
}

void ExplosionObject::PlayExplosionFX() { PlayPooledExplosionFX(ExplosionFXPath(), transform().position()); }

std::string ExplosionObject::ExplosionFXPath() const { return ResourcePath::TankShellExplosionFXName(); }

void RegisterExplosionObjectTypes() {
    netcode::RemoteCalls::RegisterRpc("ExplosionObject", "RpcTriggerExplosion",
                                      &ExplosionObject::UserCode_RpcTriggerExplosion);
}

}  // namespace game
