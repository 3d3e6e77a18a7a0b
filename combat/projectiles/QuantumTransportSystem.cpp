/*
 * Moves projectiles and laser beams from an entrance to an exit by adding the offset between the
 * two. Open stores that offset for beams and enables the collider; Update then tests the pooled
 * flyers each frame while the portal is open. A caught flyer is moved and an effect is played at
 * both ends, taken from pools that grow when no system is free.
 */
#include "combat/projectiles/QuantumTransportSystem.h"

#include "combat/projectiles/FlyerExplosionObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

void SetFX(const engine::Handle<engine::Entity>& fx, bool on) {
    if (engine::Entity* e = fx.get()) e->SetActive(on);
}

// Both conditions must hold: a system that stopped emitting or ran past its duration may be
// reused.
bool Busy(const engine::ParticleSystem& ps) { return ps.isEmitting() && ps.time() < ps.main.duration; }

void PlaceAndPlay(engine::ParticleSystem& ps, const engine::Vector3& position, const engine::Vector3& forward) {
    ps.transform().SetPosition(position);
    // A zero vector gives no direction to look along, so the earlier rotation stays.
    if (forward.sqrMagnitude() > 0) ps.transform().SetRotation(engine::Quaternion::LookRotation(forward));
    ps.Play();
}
}  // namespace

void QuantumTransportSystem::Open() {
    open = true;
    // Only beams use this stored offset; flyers get theirs from the current positions. Without an
    // exit the previous value is kept.
    if (engine::Transform* out = outSystemTrans.get()) relateVector = out->position() - transform().position();
    if (engine::SphereCollider* c = sphereCollider.get()) c->SetEnabled(true);
    SetFX(inFX, true);
    SetFX(outFX, true);
}

void QuantumTransportSystem::Close() {
    open = false;
    // LaserTransporter does not check open, so the disabled collider is what stops beams.
    if (engine::SphereCollider* c = sphereCollider.get()) c->SetEnabled(false);
    SetFX(inFX, false);
    SetFX(outFX, false);
}

bool QuantumTransportSystem::Catches(const engine::Vector3& worldPoint) const {
    const engine::Vector3 p = transform().InverseTransformPoint(worldPoint);
    // The limits are inclusive. With the defaults, local (1, 2, 1) is caught since 1 + 1 = 2, but
    // (1.5, 0, 0) is not, since 2.25 exceeds 2.
    return p.y <= sysHeight && p.y >= -kCatchBelow && p.x * p.x + p.z * p.z <= sysRadius;
}

void QuantumTransportSystem::Update() {
    if (open) TransportFlyers();
}

void QuantumTransportSystem::TransportFlyers() {
    engine::Transform* out = outSystemTrans.get();
    if (!out) return;
    // Transport does not change the pool, but a copy keeps the walk safe
    // should a projectile's move end it.
    const auto flyers = FlyerExplosionObject::FlyerExplosionObjectsPool();
    for (const auto& h : flyers) {
        FlyerExplosionObject* f = h.get();
        if (!f || f->Exploded() || f->IsIdle()) continue;
        // A missing collider or one of another shape gives null, and that projectile flies on.
        const auto* box = dynamic_cast<const engine::BoxCollider*>(f->MyCollider());
        if (!box) continue;
        if (!Catches(box->transform().TransformPoint(box->center()))) continue;
        // Read before the move, because the entrance effect plays where the flyer was. With the
        // portal at (0, 0, 0) and the exit at (10, 0, 5), a flyer at (1, 1, 0) goes to (11, 1, 5).
        const engine::Vector3 oldPos = f->transform().position();
        const engine::Vector3 newPos = oldPos + (out->position() - transform().position());
        f->Transport(newPos);
        PlayInParticleFX(oldPos, f->transform().forward());
        PlayOutParticleFX(newPos, f->transform().forward());
    }
}

void QuantumTransportSystem::PlayInParticleFX(const engine::Vector3& position, const engine::Vector3& forward) {
    PlayPooled(inParticleFXPool, inParticleFX, position, forward);
}

void QuantumTransportSystem::PlayOutParticleFX(const engine::Vector3& position, const engine::Vector3& forward) {
    PlayPooled(outParticleFXPool, outParticleFX, position, forward);
}

void QuantumTransportSystem::PlayPooled(std::vector<engine::Handle<engine::ParticleSystem>>& pool,
                                        const engine::Handle<engine::ParticleSystem>& source,
                                        const engine::Vector3& position, const engine::Vector3& forward) {
    engine::ParticleSystem* tmpl = source.get();
    if (!tmpl) return;
    // The template itself is the first system to play, so a copy is made only when plays overlap.
    if (pool.empty()) pool.push_back(source);
    for (const auto& h : pool) {
        engine::ParticleSystem* ps = h.get();
        if (!ps || Busy(*ps)) continue;
        // Rewound so that Busy measures this play from its start.
        ps->SetTime(0);
        PlaceAndPlay(*ps, position, forward);
        return;
    }
    // Every system is busy: another like the template, beside it.
    engine::Entity* e = engine::Entity::Create(tmpl->entity().name());
    e->transform().SetParent(tmpl->transform().parent(), false);
    auto* ps = e->AddComponent<engine::ParticleSystem>();
    // Busy reads main.duration, so the copy needs the template's value to be freed after the same
    // time.
    ps->main = tmpl->main;
    ps->emission = tmpl->emission;
    pool.push_back(ps);
    PlaceAndPlay(*ps, position, forward);
}

void RegisterQuantumTransportSystemTypes() {
    engine::ComponentRegistry::Register<QuantumTransportSystem>("QuantumTransportSystem")
        .Field("sphereCollider", &QuantumTransportSystem::sphereCollider)
        .Field("inFX", &QuantumTransportSystem::inFX)
        .Field("outFX", &QuantumTransportSystem::outFX)
        .Field("outSystemTrans", &QuantumTransportSystem::outSystemTrans)
        .Field("inParticleFX", &QuantumTransportSystem::inParticleFX)
        .Field("outParticleFX", &QuantumTransportSystem::outParticleFX)
        .Field("sysHeight", &QuantumTransportSystem::sysHeight)
        .Field("sysRadius", &QuantumTransportSystem::sysRadius);
}

}  // namespace game
