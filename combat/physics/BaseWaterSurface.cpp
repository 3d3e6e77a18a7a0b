/*
 * Trigger callbacks turn a collider into the FloatObject of its rigid body, switch that floater in
 * or out of the water and keep the list of floaters inside. The physics step then walks that list
 * to drop dead handles and reset floaters with no active collider, and the growing variant writes
 * its own height into the same list each frame.
 */
#include "combat/physics/BaseWaterSurface.h"

#include <algorithm>

#include "combat/physics/FloatObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {}

float BaseWaterSurface::WaterY() const { return transform().position().y + YOffset; }

FloatObject* BaseWaterSurface::FloatObjectOf(engine::Collider& collider) {
    engine::Rigidbody* body = collider.attachedRigidbody();
    if (!body) return nullptr;
    auto* floater = body->entity().GetOrAddComponent<FloatObject>();
    // Runs on exit as well as on entry, so the floater is bound to this surface before either
    // callback changes its water state.
    floater->InitWithWaterY(*this);
    return floater;
}

void BaseWaterSurface::OnTriggerEnter(engine::Collider& other) {
    FloatObject* floater = FloatObjectOf(other);
    if (!floater || !floater->IsMyCollider(other)) return;
    floater->SetInWater(true);
    // A body with several colliders can enter more than once, so the search keeps it to one entry.
    if (std::find(floatObjects.begin(), floatObjects.end(), floater) == floatObjects.end()) {
        floatObjects.emplace_back(floater);
    }
}

void BaseWaterSurface::OnTriggerExit(engine::Collider& other) {
    FloatObject* floater = FloatObjectOf(other);
    if (!floater || !floater->IsMyCollider(other)) return;
    floater->SetInWater(false);
    std::erase(floatObjects, engine::Handle<FloatObject>(floater));
}

void BaseWaterSurface::FixedUpdate() {
    // Walks backwards because erasing entry i shifts the later ones, which have been visited
    // already.
    for (size_t i = floatObjects.size(); i-- > 0;) {
        FloatObject* floater = floatObjects[i].get();
        if (!floater) {
            floatObjects.erase(floatObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const auto& colliders = floater->Colliders();
        // Covers colliders that were destroyed or switched off while under water; a floater with
        // an empty collider list is reset too.
        const bool anyLeft =
            std::any_of(colliders.begin(), colliders.end(),
                        [](const engine::Handle<engine::Collider>& c) { return c && c->isActiveAndEnabled(); });
        if (!anyLeft) floater->ResetFloatObject();
    }
}

void GrowingWaterSurface::Update() {
    // Without the flag the floaters keep the height they already have.
    if (!updateWaterY) return;
    const float y = transform().position().y;
    for (const auto& floater : floatObjects) {
        if (floater) floater->waterY = y;
    }
}

void RegisterBaseWaterSurfaceTypes() {
    engine::ComponentRegistry::Register<BaseWaterSurface>("BaseWaterSurface")
        .Field("YOffset", &BaseWaterSurface::YOffset);
    engine::ComponentRegistry::Register<GrowingWaterSurface>("GrowingWaterSurface")
        .Field("YOffset", &GrowingWaterSurface::YOffset)
        .Field("updateWaterY", &GrowingWaterSurface::updateWaterY);
}

}  // namespace game
