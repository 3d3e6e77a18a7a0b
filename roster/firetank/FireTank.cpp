/*
 * Turns the two skill gestures into network commands and, when such a command executes, drives the
 * flight controller below the hull or the flame controller of the turret. The input methods start
 * no effect themselves. The aimed point travels outside the command, in two private members that
 * the first input writes and the first execution consumes. Both controllers are looked up on
 * demand, and their use is skipped where one is absent.
 */
#include "roster/firetank/FireTank.h"

#include "combat/bodies/NetFrame.h"
#include "engine/render/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "roster/firetank/FireTankFireSystemController.h"
#include "roster/firetank/FireTankFlySystemController.h"
#include "roster/firetank/FireTankTurret.h"

namespace game {
FireTankFlySystemController* FireTank::FlySystem() {
    if (!flySystemController) flySystemController = GetComponentInChildren<FireTankFlySystemController>(true);
    return flySystemController.get();
}

// The cast also yields null for an empty turret handle, so callers need one null check for both
// cases.
FireTankTurret* FireTank::FireTurret() { return dynamic_cast<FireTankTurret*>(turret.get()); }

void FireTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    requestedFlyPoint_ = TTool::GetWorldPointByScreenPoint(touchPos, transform(), true);
    flyRequested_ = true;
    CmdCreateFirstSkillCmdWrapper({}, NetFrame::CurrentFrame());
}

void FireTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& /*bytes*/) {
    FireTankFlySystemController* fly = FlySystem();
    if (!fly) return;
    // One jump per command the server ran, however many swipes asked for it.
    if (IsHoldedObject() && flyRequested_) {
        flyRequested_ = false;
        fly->FlyTo(requestedFlyPoint_);
    }
    fly->FlyToFX();
}

void FireTank::InterActivateSecondSkill(const engine::Vector2& /*touchPos*/) {
    CmdCreateSecondSkillCmdWrapper({}, NetFrame::CurrentFrame());
}

void FireTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>& /*bytes*/) {
    if (FireTankTurret* t = FireTurret()) t->ActivateFlameSystem();
}

void FireTank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

// Stores the full skill damage; the flame controller takes its share at each burn, so a level
// worth 80 burns for 40 at a time.
void FireTank::SetSkill2Property(int level) {
    SetSkill2CDByLevel(level);
    FireTankTurret* t = FireTurret();
    FireTankFireSystemController* f = t ? t->FireSystem() : nullptr;
    if (!f) return;
    f->fireDamage.damage = GetSkill2Damage(level);
    f->fireDamage.isRealDamage = true;
}

// Uses the effect halves of both skills: FlyToFX launches nothing, and OpenFireSystemFX leaves the
// flame's open flag alone, so the show cannot burn anything.
void FireTank::ShowTransformFX() {
    if (showingTransform) return;
    SkillTankBody::ShowTransformFX();
    if (FireTankFlySystemController* fly = FlySystem()) fly->FlyToFX();
    FireTankTurret* t = FireTurret();
    if (FireTankFireSystemController* f = t ? t->FireSystem() : nullptr) f->OpenFireSystemFX();
    SetShowedAfterSecond(kShowDuration);
}

void FireTank::ResetAnimation() {
    if (FireTankFlySystemController* fly = FlySystem()) {
        if (engine::Animation* a = fly->animationCpnt.get()) {
            // The flight controller keeps its own AnimationCtrl private, so a temporary one is
            // pointed at the same animation to select the opening clip.
            AnimationCtrl ctrl;
            ctrl.ani = a;
            ctrl.SetClip("OpenFlySystem");
        }
    }
    SkillTankBody::ResetAnimation();
}

void RegisterFireTankTypes() { FireTank::Fields(engine::ComponentRegistry::Register<FireTank>("FireTank")); }

}  // namespace game
