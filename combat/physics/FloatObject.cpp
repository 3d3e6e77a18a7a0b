/*
 * Keeps a body afloat by turning contact reports into a lift that is refreshed every frame.
 * InitWithWaterY has to come first: it records the dry drags that leaving the water restores, the
 * colliders to measure and the force component. SetInWater then counts contacts, and a count above
 * zero is what lets Update go on. Update measures the submerged share through UpdateInWaterPercent
 * and feeds it to the force, while SetInWaterPercent announces crossings of the threshold on the
 * way.
 */
#include "combat/physics/FloatObject.h"

#include <algorithm>
#include <limits>

#include "combat/physics/BaseWaterSurface.h"
#include "combat/physics/DensitySetter.h"
#include "combat/physics/WaterSplash.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {}

engine::Rigidbody* FloatObject::RBody() {
    if (!rBody) rBody = GetComponent<engine::Rigidbody>();
    return rBody.get();
}

void FloatObject::InitWithWaterY(BaseWaterSurface& surface) {
    // A repeated call for the same surface must stop here, because the body may already carry its
    // water drags, and these would be saved as the dry ones.
    if (inited && cachedWaterSurface == &surface) return;
    inited = true;
    cachedWaterSurface = &surface;
    waterY = surface.WaterY();
    colliders.clear();
    for (engine::Collider* c : entity().GetComponentsInChildren<engine::Collider>()) {
        if (c->enabled() && !c->isTrigger()) colliders.emplace_back(c);
    }
    boxVolume = DensitySetter::GetObjectVolume(*this);
    if (engine::Rigidbody* body = RBody()) {
        originRigidBodyDrag = body->drag();
        originRigidBodyAngularDrag = body->angularDrag();
    }
    alreadyInWaterAtStart = engine::Time::timeSinceLevelLoad() < kStartGrace;
    waterConstantForce = GetComponent<engine::ConstantForce>();
    if (!waterConstantForce) {
        waterConstantForce = entity().AddComponent<engine::ConstantForce>();
        // A new force starts switched off, so it lifts nothing until SetInWater counts a contact.
        waterConstantForce->SetEnabled(false);
    }
}

bool FloatObject::IsMyCollider(const engine::Collider& collider) const {
    return std::any_of(colliders.begin(), colliders.end(),
                       [&](const engine::Handle<engine::Collider>& c) { return c.get() == &collider; });
}

void FloatObject::SetInWater(bool inTheWater) {
    engine::Rigidbody* body = RBody();
    if (inTheWater) {
        if (body) body->SetUseGravity(true);
        // With three colliders the entries count 1, 2, 3 and only the first goes on; the exits
        // count 2, 1, 0 and only the last does, so messages and effects come once per visit.
        if (++inWaterCount > 1) return;
    } else {
        if (--inWaterCount > 0) return;
    }
    if (waterConstantForce) waterConstantForce->SetEnabled(inWaterCount > 0);
    if (inWaterCount > 0) {
        entity().BroadcastMessage("OnGetInWater");
        if (body) {
            body->SetDrag(inWaterDrag);
            body->SetAngularDrag(inWaterAngularDrag);
        }
        if (alreadyInWaterAtStart && hasNotCallSetInWater) {
            // A body placed in the water at the start settles without a splash.
            UpdateInWaterPercent();
            // Cleared after the measuring above, since SetInWaterPercent reads the flag to leave
            // out the foam if the body starts fully under.
            hasNotCallSetInWater = false;
            return;
        }
        MakeSplash();
        MakeFoam(true);
    } else {
        entity().BroadcastMessage("OnGetOutWater");
        if (body) {
            body->SetDrag(originRigidBodyDrag);
            body->SetAngularDrag(originRigidBodyAngularDrag);
        }
        MakeFoam(false);
    }
}

void FloatObject::SetInWaterPercent(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    const float old = inWaterPercent;
    inWaterPercent = p;
    if (old < totallyInWaterPercent && p >= totallyInWaterPercent) {
        if (!(alreadyInWaterAtStart && hasNotCallSetInWater)) MakeFoam(true);
        entity().BroadcastMessage("OnTotallyInWater");
    } else if (old >= totallyInWaterPercent && p < totallyInWaterPercent) {
        MakeFoam(true);
        entity().BroadcastMessage("OnFloatOutWater");
    }
}

void FloatObject::UpdateInWaterPercent() {
    float bottom = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::lowest();
    for (const auto& c : colliders) {
        if (!c) continue;
        const engine::Bounds b = c->bounds();
        bottom = std::min(bottom, b.min().y);
        top = std::max(top, b.max().y);
    }
    if (top < bottom) bottom = top = 0;
    const float height = top - bottom;
    // A bottom at 1, a top at 3 and water at 2.5 give 1.5 / 2 = 0.75. A flat body has no height to
    // divide by and counts as fully in or fully out.
    SetInWaterPercent(height > 0 ? (waterY - bottom) / height : (waterY >= top ? 1.0f : 0.0f));
}

void FloatObject::Update() {
    if (inWaterCount <= 0) return;
    UpdateInWaterPercent();
    if (!waterConstantForce) return;
    // With gravity at -10 along y, a volume of 2 and half the height under, the lift is 10
    // upwards, which balances a mass of 1.
    waterConstantForce->SetForce(-engine::Physics::gravity() * boxVolume * inWaterPercent);
    if (inWaterPercent < totallyInWaterPercent) {
        // The cross product grows with the sine of the tilt: the torque is 0 when upright, 5 at 30
        // degrees and 10 when lying on its side.
        waterConstantForce->SetTorque(engine::Vector3::Cross(transform().up(), engine::Vector3::up) * kUprightTorque);
    } else {
        waterConstantForce->SetTorque(engine::Vector3::zero);
    }
}

void FloatObject::ResetFloatObject() {
    engine::Rigidbody* body = RBody();
    if (!body) return;
    body->SetDrag(originRigidBodyDrag);
    body->SetAngularDrag(originRigidBodyAngularDrag);
    if (waterConstantForce) waterConstantForce->SetEnabled(false);
}

void FloatObject::ReInitFloatObject() {
    inited = false;
    inWaterCount = 0;
    cachedWaterSurface.Reset();
    alreadyInWaterAtStart = false;
    hasNotCallSetInWater = true;
    // Needed here as well, because ResetFloatObject returns early when there is no rigid body.
    if (waterConstantForce) waterConstantForce->SetEnabled(false);
    ResetFloatObject();
}

void FloatObject::OnDestroy() {
    // The force is a component of its own and would go on pushing the entity if just this one were
    // removed.
    if (waterConstantForce) engine::Object::Destroy(waterConstantForce.get());
}

void FloatObject::MakeSplash() {
    engine::Entity* e = ResLoader::LoadAndInstantiate(ResourcePath::waterSplash, &transform());
    if (!e) return;
    if (auto* splash = e->GetComponent<WaterSplash>()) {
        engine::Rigidbody* body = RBody();
        splash->InitWithInWaterSpeed(body ? body->velocity().magnitude() : 0.0f);
    }
}

void FloatObject::MakeFoam(bool getInWater) {
    engine::Entity* e = ResLoader::LoadAndInstantiate(ResourcePath::waterFoam, &transform());
    if (!e) return;
    // Let go of the body with the world pose kept, so the foam stays on the surface and does not
    // travel along.
    e->transform().SetParent(nullptr, true);
    if (auto* foam = e->GetComponent<WaterFoam>()) foam->InitWithWaterY(waterY, getInWater);
}

void RegisterFloatObjectTypes() {
    engine::ComponentRegistry::Register<FloatObject>("FloatObject")
        .Field("waterY", &FloatObject::waterY)
        .Field("inWaterDrag", &FloatObject::inWaterDrag)
        .Field("inWaterAngularDrag", &FloatObject::inWaterAngularDrag);
}

}  // namespace game
