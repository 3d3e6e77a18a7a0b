/*
 * Keeps one current revive region per world and rearms it after a revive. The first enter makes a
 * region current and disables the previous one; OnRevive clears `entered` and resets the objects
 * around the region.
 */
#include "match/map/ReviveRegion.h"

#include "combat/physics/IResetSelf.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

namespace game {
namespace {
using CurrentOfWorld = engine::WorldLocal<engine::Handle<ReviveRegion>, struct CurrentReviveRegionTag>;
}  // namespace

ReviveRegion* ReviveRegion::currentRegion() {
    auto* current = CurrentOfWorld::CurrentOrNull();
    return current ? current->get() : nullptr;
}

void ReviveRegion::ClearCurrentRegion() { CurrentOfWorld::Current() = nullptr; }

void ReviveRegion::Start() {
    // The region shows nothing and blocks nothing.
    if (auto* mesh = entity().GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
    // A regionBox on this same entity is skipped, which keeps the region's own collider from being
    // destroyed.
    if (regionBox && &regionBox->entity() != &entity()) {
        engine::Entity& box = regionBox->entity();
        if (auto* mesh = box.GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
        if (auto* collider = box.GetComponent<engine::BoxCollider>()) engine::Object::Destroy(collider);
    }
}

void ReviveRegion::OnTankEnter(bool enter) {
    SimpleTankEnterDetector::OnTankEnter(enter);
    // Further enters change nothing until OnRevive clears the latch.
    if (!enter || entered) return;
    entered = true;
    auto& current = CurrentOfWorld::In(entity().world());
    // After a revive the same region may be entered again, and it must not disable itself.
    if (current && current.get() != this) current->SetEnabled(false);
    current = this;
}

// Resets from the parent down, so siblings implementing IResetSelf are included; a region without
// a parent covers only itself and its children.
void ReviveRegion::OnRevive() {
    entered = false;
    engine::Entity* root = entity().parent() ? entity().parent() : &entity();
    for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
        if (auto* reset = dynamic_cast<IResetSelf*>(c)) reset->ResetSelf();
}

void RegisterReviveRegionTypes() {
    SimpleTankEnterDetector::Fields(engine::ComponentRegistry::Register<ReviveRegion>("ReviveRegion"));
}

}  // namespace game
