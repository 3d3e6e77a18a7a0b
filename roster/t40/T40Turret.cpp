/*
 * Adds a launcher animation to the E7's shot: firing on the server sends an effect command, and
 * the effect plays the clip.
 */
#include "roster/t40/T40Turret.h"

#include "combat/fx/BaseFX.h"
#include "engine/core/Entity.h"
#include "engine/render/Animation.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
void T40Turret::Start() {
    E7Turret::Start();
    if (!aniCtrl.ani) aniCtrl.ani = GetComponentInChildren<engine::Animation>(true);
    if (TankBaseSceneController::GetSceneType() == TankSceneType::ShowSkill) SetShellType(ExplosionObjectType::RC_S_GM);
}

void T40Turret::FireAt(const engine::Vector3& targetPos) {
    E7Turret::FireAt(targetPos);
    SetTurretFXCommand(targetPos, std::nullopt);
}

// The base effect is deliberately not called, so the target position goes unused.
void T40Turret::TurretFX(const engine::Vector3& /*targetPos*/) { aniCtrl.PlayForward(); }

void RegisterT40TurretTypes() { E7Turret::Fields(engine::ComponentRegistry::Register<T40Turret>("T40Turret")); }

}  // namespace game
