/*
 * Ties a collider to the physics of its world: enabling registers it, disabling or destroying
 * takes it out, and shape changes are passed on. Before the first enable world_ is null, and a
 * change just stays in the fields.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsDetail.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {
uint32_t NextSerial() {
    static uint32_t next = 0;  // main thread only, like every engine object
    return ++next;
}
}  // namespace

Collider::Collider() : serial_(NextSerial()) {}

Collider::~Collider() {
    // OnDisable leaves world_ set, so rec_ has to be tested as well.
    if (world_ && rec_) world_->Remove(*this);
}

void Collider::OnEnable() {
    world_ = &entity().world().Service<PhysicsWorld>();
    world_->Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->ShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && rec_) {
        world_->Flush();
        // rec_ is tested again because Flush may have changed it.
        return rec_ && rec_->body ? rec_->body->rb : nullptr;
    }
    // Not registered: search upwards, own entity first, for a rigid body that has a physics
    // record.
    for (const Entity* e = &entity(); e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* rb = ComponentCast<Rigidbody>(c.get()); rb && rb->physicsRecord()) return rb;
    return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return world_ && world_->RaycastCollider(*this, ray.origin, ray.direction, maxDistance, hit);
}

Entity* Collision::entity() const {
    Collider* c = collider.get();
    return c ? &c->entity() : nullptr;
}

}  // namespace engine
