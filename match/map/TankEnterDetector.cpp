#include "match/map/TankEnterDetector.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kDetector = engine::ComponentRegistry::Register<TankEnterDetector>("TankEnterDetector");
const auto kTrigger = engine::ComponentRegistry::Register<TankEnterTrigger>("TankEnterTrigger");
const auto kMirror = engine::ComponentRegistry::Register<MirrorControlBox>("MirrorControlBox");
const auto kNetMirror = engine::ComponentRegistry::Register<NetMirrorControlBox>("NetMirrorControlBox");
}  // namespace

BaseTankBody* TankEnterDetector::TankOf(engine::Collider& other) {
    if (other.isTrigger()) return nullptr;
    engine::Rigidbody* body = other.attachedRigidbody();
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
    for (const auto& action : trig)
        if (action) action();
}

}  // namespace game
