/*
 * Hides its own mesh and raises the mass of matching bodies that touch the trigger; there is no
 * exit handler, so the mass stays.
 */
#include "match/map/TubeControlHelper.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void TubeControlHelper::Awake() {
    if (auto* mesh = entity().GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
}

void TubeControlHelper::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // The name may match anywhere and case counts: "ConcreteTube (3)" is taken, "concretetube" is
    // not.
    if (body && body->entity().name().find(strConcreteTube) != std::string::npos) body->SetMass(kTubeMass);
}

void RegisterTubeControlHelperTypes() { engine::ComponentRegistry::Register<TubeControlHelper>("TubeControlHelper"); }

}  // namespace game
