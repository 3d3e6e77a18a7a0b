/*
 * Turns taps into fire requests while the component is enabled. Single and double taps share
 * OnTap, which first checks that the turret can fire, then finds a target from the collider under
 * the finger or, without one, from GetNotHitPoint.
 */
#include "presentation/input/TapTurretController.h"

#include "combat/weapons/BaseTurret.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/tools/TTool.h"
#include "touch/GestureSource.h"

namespace game {

void TapTurretController::OnEnable() {
    touch::GestureSource& source = touch::GestureSource::Of(entity().world());
    tap_ = source.onSimpleTap.Subscribe([this](const touch::Gesture& g) { OnTap(g); });
    doubleTap_ = source.onDoubleTap.Subscribe([this](const touch::Gesture& g) { OnTap(g); });
}

void TapTurretController::OnDisable() {
    tap_.Reset();
    doubleTap_.Reset();
}

// Solves origin.y + t * direction.y = h for t. From height 10 with direction.y -0.5 and h 2, t is
// 16. The ray needs a vertical part, since the division is by direction.y.
engine::Vector3 TapTurretController::GetNotHitPoint(const engine::Ray& ray, float h) {
    return ray.origin + ray.direction * ((h - ray.origin.y) / ray.direction.y);
}

void TapTurretController::OnTap(const touch::Gesture& g) {
    if (!Activated() || TTool::IfHitUI(g.position, true)) return;
    BaseTurret* turret = Turret();
    if (!turret || !turret->CanFireAndFinishedCD()) return;
    const engine::RaycastHit hit = TTool::GetWorldHitByScreenPoint(g.position, true);
    engine::Vector3 target;
    if (hit.collider) {
        // On a hit the turret itself chooses the point to fire at, which need not be the raw hit
        // point.
        target = turret->GetPropertyFirePosition(hit);
    } else {
        // A turret without a gun root uses the height of its own transform.
        const engine::Transform& gun = turret->gunRoot ? *turret->gunRoot : turret->transform();
        target = GetNotHitPoint(TTool::GetMainCameraRay(g.position), gun.position().y);
    }
    turret->RequestFireAt(target);
}

}  // namespace game
