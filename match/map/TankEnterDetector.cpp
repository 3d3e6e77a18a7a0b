/*
 * Narrows the physics trigger callbacks to tanks. TankOf resolves the collider to a tank body, and
 * only when it finds one does the virtual OnTankEnter or OnTankExit run. TankEnterTrigger
 * overrides the enter side to run its list of actions.
 */
#include "match/map/TankEnterDetector.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
BaseTankBody* TankEnterDetector::TankOf(engine::Collider& other) {
    if (other.isTrigger()) return nullptr;
    engine::Rigidbody* body = other.attachedRigidbody();
    // Looked up on the body's entity, not the collider's, so a collider on a child part still
    // leads to its tank. Nothing is counted per tank: each callback that resolves raises its own
    // event.
    return body ? body->entity().GetComponent<BaseTankBody>() : nullptr;
}

void TankEnterDetector::OnTriggerEnter(engine::Collider& other) {
    if (BaseTankBody* tank = TankOf(other)) OnTankEnter(*tank);
}

void TankEnterDetector::OnTriggerExit(engine::Collider& other) {
    if (BaseTankBody* tank = TankOf(other)) OnTankExit(*tank);
}

void TankEnterTrigger::Awake() {
    if (auto* mesh = entity().GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
}

void TankEnterTrigger::OnTankEnter(BaseTankBody&) {
    // Calling an empty std::function throws, so unset entries are skipped.
    for (const auto& action : trig)
        if (action) action();
}

void RegisterTankEnterDetectorTypes() {
    engine::ComponentRegistry::Register<TankEnterDetector>("TankEnterDetector");
    engine::ComponentRegistry::Register<TankEnterTrigger>("TankEnterTrigger");
    engine::ComponentRegistry::Register<MirrorControlBox>("MirrorControlBox");
    engine::ComponentRegistry::Register<NetMirrorControlBox>("NetMirrorControlBox");
}

}  // namespace game
