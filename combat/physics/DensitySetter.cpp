/*
 * Gives a rigid body a mass at start, as the density of its material type times the summed volume
 * of its colliders, and then removes itself.
 */
#include "combat/physics/DensitySetter.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

float ScaledVolume(const engine::Vector3& size, const engine::Vector3& s) {
    // Size (2, 1, 3) at scale (2, 1, 1) gives 4 * 1 * 3 = 12.
    return (size.x * s.x) * (size.y * s.y) * (size.z * s.z);
}
}  // namespace

float DensitySetter::GetObjectVolume(const engine::Component& c) {
    const engine::Vector3 s = c.transform().lossyScale();
    float volume = 0;
    for (const auto* box : c.entity().GetComponentsInChildren<engine::BoxCollider>()) {
        // Triggers and disabled colliders add no volume; overlapping colliders are counted in full
        // each.
        if (box->enabled() && !box->isTrigger()) volume += ScaledVolume(box->size(), s);
    }
    for (const auto* mesh : c.entity().GetComponentsInChildren<engine::MeshCollider>()) {
        // Uses the mesh's bounding box, so a hollow or slanted shape counts as more than it fills.
        if (mesh->enabled() && !mesh->isTrigger()) volume += ScaledVolume(mesh->meshBounds().size(), s);
    }
    return volume;
}

float DensitySetter::GetDensityByObjectMaterialType(ObjectMaterialType type) {
    switch (type) {
        case ObjectMaterialType::heavyTank: return 2.0f;
        case ObjectMaterialType::lightTank: return 0.6f;
        case ObjectMaterialType::wood: return 0.5f;
        default: return 0.8f;
    }
}

void DensitySetter::Start() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        // Wood with a volume of 4 gets a mass of 0.5 * 4 = 2.
        body->SetMass(GetDensityByObjectMaterialType(objectMaterialType) * GetObjectVolume(*this));
    }
    // Nothing is left to do after this one calculation, with or without a body.
    engine::Object::Destroy(this);
}

void RegisterDensitySetterTypes() {
    engine::ComponentRegistry::Register<DensitySetter>("DensitySetter")
        .Field("objectMaterialType", &DensitySetter::objectMaterialType);
}

}  // namespace game
