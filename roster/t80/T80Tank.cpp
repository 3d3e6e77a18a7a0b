#include "roster/t80/T80Tank.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t80/T80Turret.h"

namespace game {
namespace {

constexpr float kShowBackDelay = 9;  // seconds until the garage may show the change again
}  // namespace

void T80Tank::InitTurret() {
    SingleSkillTankBody::InitTurret();
    t80Turret = dynamic_cast<T80Turret*>(turret.get());
    if (engine::LineRenderer* line = lineRenderer.get()) line->useWorldSpace = true;
}

// ---- damage

T80Tank::HitSide T80Tank::SideOf(const engine::Vector3& worldPoint) const {
    const engine::Vector3 p = transform().InverseTransformPoint(worldPoint);
    const float a = std::fabs(p.x);
    if (p.z > 0 && p.z > a) return HitSide::Front;
    if (p.z <= 0 && a < -p.z) return HitSide::Back;
    return HitSide::Side;
}

float T80Tank::InjuryFactorFor(HitSide side, bool destroyerForm) {
    switch (side) {
        case HitSide::Front: return destroyerForm ? TRANS_INJURY_FACTOR_FRONT : NORMAL_INJURY_FACTOR_FRONT;
        case HitSide::Side: return destroyerForm ? TRANS_INJURY_FACTOR_SIDE : NORMAL_INJURY_FACTOR_SIDE;
        case HitSide::Back: break;
    }
    return destroyerForm ? TRANS_INJURY_FACTOR_BACK : NORMAL_INJURY_FACTOR_BACK;
}

int32_t T80Tank::SerImplementDamage(const Damage& damage, engine::Entity* damSource, bool isFatalDam) {
    if (isServer()) {
        const engine::Transform* holder = damage.holderTrans.get();
        // A running timer of the factor is left to run out on its own.
        InjuryFactor = holder ? InjuryFactorFor(SideOf(holder->position()), transState) : 1.0f;
    }
    return SingleSkillTankBody::SerImplementDamage(damage, damSource, isFatalDam);
}

// ---- skill

void T80Tank::InterActivateFirstSkill(const engine::Vector2& /*touchPos*/) {
    transState = !transState;
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(T80TransCMD{transState}), NetFrame::TurretDelayedFrame());
}

void T80Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const auto cmd = reader.Read<T80TransCMD>();
    if (T80Turret* t = t80Turret.get()) t->SetTransformMode(cmd.isTrans);
    // The server too follows the executed command: it decides the damage
    // factors, also for a tank a remote client holds and it never asked for.
    transState = cmd.isTrans;
}

void T80Tank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    if (T80Turret* t = t80Turret.get()) t->skillDamage.damage = GetSkill1Damage(level);
}

void T80Tank::ShowTransformFX() {
    if (showingTransform) return;
    showingTransform = true;
    if (T80Turret* t = t80Turret.get()) t->ShowTransFX();
    SetShowedAfterSecond(kShowBackDelay);
}

void T80Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    if (T80Turret* t = t80Turret.get()) t->ResetTransFX();
}

void RegisterT80TankTypes() { T80Tank::Fields(engine::ComponentRegistry::Register<T80Tank>("T80Tank")); }

}  // namespace game
