#pragma once
// Anything in a battle that explodes: on contact it resolves its damage
// record (one life object struck, or an area), plays its explosion effect and
// switches itself off so that it can be used again. Map explosives derive
// from it directly; projectiles through CommandAbleExplosionObject.
//
// Every peer runs the contacts, but only the server's life objects take
// damage (the damage model tests the role). The server's explosion is sent
// to the clients, so a copy that missed its contact still explodes there;
// an object explodes at most once per flight, so the message changes
// nothing where the copy already went off.
#include <optional>
#include <string>
#include <vector>

#include "combat/life/Damage.h"
#include "combat/physics/IResetSelf.h"
#include "combat/projectiles/FlightParts.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BeManageredNetBehaviour.h"
#include "netcode/objects/RemoteCalls.h"
#include "combat/fx/BaseFX.h"

namespace game {

class AccelateForce;
class BaseLifeObject;
class PositionInterpolation;

class ExplosionObject : public BeManageredNetBehaviour, public IResetSelf {
public:
    ~ExplosionObject() override;

    int32_t ExcuteWeight() const override { return 0; }

    // state
    // Back to an armed object where it stands (a revive region resets its props).
    void ResetSelf() override;
    virtual bool Exploded() const { return exploded; }
    virtual bool IsIdle() const { return exploded; }
    // Contacts count only on the server.
    virtual bool OnlyTriggerOnServer() const { return false; }

    // flight
    // Armed for a new flight: renderers, collider and contacts on, no gravity or drag.
    virtual void Init();
    bool Launched() const { return armedBeforeStart_; }

    // explosion
    // Explodes here and, on the server, tells the clients.
    virtual void TriggerExplosion();
    // Server only (a warning elsewhere).
    void SerTriggerExplosion();
    // Physics steps a client waits after the server's message before exploding.
    virtual int RpcTriggerExplosionDelay() const { return 0; }
    // The explosion itself, once per flight.
    virtual void ApplyTriggerExplosion();
    // Server: the life objects an area explosion reached.
    virtual void ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>& blos);
    // Dark, still and contact-free, waiting for its next flight.
    virtual void DisableAfterExplosion();
    virtual void PlayExplosionFX();
    virtual std::string ExplosionFXPath() const;
    virtual bool CanHurtSelf() const { return true; }
    // The record that hits: the own one, plus what the shot that launched
    // it adds for this flight only (SetFireDamage).
    Damage FlightDamage() const;
    // The firing turret's part of the record for the coming flight: its
    // damage and penetration, and real damage for this flight alone. A
    // pooled projectile keeps its own (template and table) flags across
    // flights, never the previous shot's.
    void SetFireDamage(const Damage& fire);

    // networked call: server to every client, reliable (a blast happens once)
    void RpcTriggerExplosion();
    void UserCode_RpcTriggerExplosion();
    static const netcode::RemoteCallId kRpcTriggerExplosion;

    // hooks
    void MUpdate() override {}
    void MFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The fields a template may set, for the registration of a concrete class.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("damage", &ExplosionObject::damage)
            .Field("rigidBody", &ExplosionObject::rigidBody)
            .Field("render", &ExplosionObject::render)
            .Field("colider", &ExplosionObject::colider)
            .Field("extraRenders", &ExplosionObject::extraRenders)
            .Field("explosionFX", &ExplosionObject::explosionFX)
            .Field("damageSource", &ExplosionObject::damageSource);
    }

    // from the template
    Damage damage;
    engine::Handle<engine::Rigidbody> rigidBody;
    engine::Handle<engine::Renderer> render;
    engine::Handle<engine::Collider> colider;                    // a trigger for trigger-fired objects
    std::vector<engine::Handle<engine::Renderer>> extraRenders;  // switched with render
    engine::Handle<BaseFX> explosionFX;
    // The shooter; the object itself once it explodes without one.
    engine::Handle<engine::Entity> damageSource;

    // state of the flight
    bool exploded = false;
    std::optional<engine::Collision> cacheCollision;  // what set it off
    engine::Handle<engine::Collider> cachedCollider;  // the trigger contact that set it off
    engine::Event<> onTriggerExplosion;               // after every explosion

    // found once
    engine::Handle<PositionInterpolation> posInterpolation;
    engine::Handle<AccelateForce> accelateForce;
    bool inited = false;

protected:
    bool ServerActive() const;
    // The layer by name; unknown names leave it.
    void SetLayerByName(const char* layerName);
    // For explosions of their own: what ApplyTriggerExplosion resets when it
    // goes off (the shot's real-damage flag, a waiting client explosion).
    void EndFlightOfShot() {
        fireRealDamage_ = false;
        pendingRpcSteps_ = -1;
    }

private:
    void LookUpParts();
    FlightParts Parts() const;
    bool fireRealDamage_ = false;
    int pendingRpcSteps_ = -1;  // physics steps left before a delayed client explosion
    // Set by the first launch: a shell launched before its start (from
    // inside the physics step it was made in) must not be put away by it.
    bool armedBeforeStart_ = false;
};

}  // namespace game
