/*
 * Holds a downward projector above a tank's hull. Start finds the hull, detaches from the parent
 * and subscribes to bush and quality changes, whose callbacks only set flags; LateUpdate reads the
 * flags, switches the projector and places it.
 */
#include "presentation/quality/SimpleProjectorShadow.h"

#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/QualityController.h"
#include "presentation/hud/HealthColor.h"

namespace game {
void SimpleProjectorShadow::Start() {
    projector = GetComponent<engine::Projector>();
    showShadow = QualityController::currentLevel() == 0;
    healthColor = GetComponentInParent<HealthColor>(true);
    if (healthColor) bush_ = healthColor->onGetInBush.Subscribe([this](bool inBush) { notInBush = !inBush; });
    if (engine::Transform* parent = transform().parent()) {
        // The hull is looked up through the parent, so this has to come before SetParent cuts that
        // link.
        if (auto* damper = parent->entity().GetComponentInChildren<DamperBody>(true)) damperRoot = &damper->transform();
        transform().SetParent(nullptr, true);
    }
    quality_ = QualityController::onSetQuality().Subscribe([this](int level) { showShadow = level == 0; });
}

void SimpleProjectorShadow::OnDestroy() {
    // Both callbacks capture this, so they must not outlive the component.
    bush_.Reset();
    quality_.Reset();
}

void SimpleProjectorShadow::LateUpdate() {
    // This also removes a shadow for which Start found no parent or no DamperBody.
    if (!damperRoot) {
        engine::Object::Destroy(&entity());
        return;
    }
    const bool wanted = showShadow && notInBush && damperRoot->entity().activeInHierarchy();
    if (projector && projector->enabled() != wanted) {
        // The switch takes its own frame; the placing follows in the next.
        projector->SetEnabled(wanted);
        return;
    }
    engine::Vector3 heading = damperRoot->forward();
    heading.y = 0;
    // A hull pointing straight up or down has no level heading left to normalize, so world forward
    // is used.
    if (heading.sqrMagnitude() < 1e-8f) heading = engine::Vector3::forward;
    transform().SetRotation(engine::Quaternion::LookRotation(engine::Vector3::down, heading.normalized()));
    const engine::Vector3 at = damperRoot->position() + engine::Vector3::up * kRaise;
    transform().SetPosition(at);
    if (!projector) return;
    engine::RaycastHit hit;
    // The projection ends just past the ground: a hit at 0.5 m sets the far plane to 0.7, and no
    // hit leaves the full 20.
    if (engine::Physics::Raycast(at, engine::Vector3::down, hit, kMaxDepth, engine::LayerMask::GetMask({"Default"})))
        projector->farClipPlane = hit.distance + kClipMargin;
    else projector->farClipPlane = kMaxDepth;
}

void RegisterSimpleProjectorShadowTypes() {
    engine::ComponentRegistry::Register<SimpleProjectorShadow>("SimpleProjectorShadow");
}

}  // namespace game
