/*
 * Connects the skill's command path to the shield, and the transform show to the turret's radar.
 * The holder's request and the server's pass-on both go through ShieldRange with the same
 * MaxShieldRange; ExcuteFirstSkillCommand then opens the shield from the bytes without clamping
 * again.
 */
#include "roster/t30/T30Tank.h"

#include "engine/scene/ComponentRegistry.h"
#include "roster/t30/T30Turret.h"
#include "roster/t30/TacticalShield.h"

namespace game {
namespace {
constexpr float kT30ShowDuration = 5.0f;  // seconds
}  // namespace

TacticalShield* T30Tank::Shield() {
    // Kept once found, since a later search of the children would miss a shield standing in the
    // world.
    if (!tacticalShieldController) tacticalShieldController = GetComponentInChildren<TacticalShield>(true);
    return tacticalShieldController.get();
}

void T30Tank::OnDead() {
    SingleSkillTankBody::OnDead();
    // A shield that stands in the world is no longer below the tank, so the
    // death message does not reach it.
    if (TacticalShield* shield = Shield()) shield->OnDead();
}

void T30Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    ShieldRange::Request(*this, touchPos, MaxShieldRange);
}

void T30Tank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    ShieldRange::PassOn(*this, bytes, f, MaxShieldRange);
}

void T30Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    const ShieldCommand cmd = ShieldRange::Read(bytes);
    if (TacticalShield* shield = Shield()) shield->OpenAegisShield(cmd.point, cmd.direction);
}

void T30Tank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

void T30Tank::ShowTransformFX() {
    if (showingTransform) return;
    // Set here because this override does not call the base version; it keeps a second call from
    // starting the show again.
    showingTransform = true;
    if (auto* t30 = dynamic_cast<T30Turret*>(turret.get())) t30->ShowTransformFX();
    SetShowedAfterSecond(kT30ShowDuration);
}

void T30Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    if (auto* t30 = dynamic_cast<T30Turret*>(turret.get())) t30->ResetShow();
}

void RegisterT30TankTypes() { T30Tank::Fields(engine::ComponentRegistry::Register<T30Tank>("T30Tank")); }

}  // namespace game
