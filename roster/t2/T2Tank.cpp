/*
 * Carries the skill from a swipe to the turret's missile. The ground point under the swipe goes
 * out as a command, is read back in ExcuteFirstSkillCommand and reaches the turret found in Start.
 * The transform show uses the same launch with a fixed point and no command.
 */
#include "roster/t2/T2Tank.h"

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "roster/t2/T2Turret.h"

namespace game {
namespace {
const engine::Vector3 kT2ShowTarget(1, 1, 1);
}  // namespace

void T2Tank::Start() {
    SingleSkillTankBody::Start();
    t2Turret = GetComponentInChildren<T2Turret>(true);
}

void T2Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    // Tested before the point is cached, so a refused swipe sends nothing and leaves the old point
    // in place.
    if (engine::Vector3::Dot(transform().up(), engine::Vector3::up) < kMinUpright || !t2Turret) return;
    cacheTargetPoint = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(cacheTargetPoint), NetFrame::TurretDelayedFrame());
}

void T2Tank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    if (T2Turret* t = t2Turret.get()) {
        t->laserMissileDamage.damage = GetSkill1Damage(level);
        t->laserMissileDamage.isRealDamage = true;
    }
}

void T2Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    // Read from the message, since a peer that did not take the swipe has no point of its own.
    cacheTargetPoint = reader.ReadVector3();
    if (T2Turret* t = t2Turret.get()) t->LuanchTTypeMissile(cacheTargetPoint);
}

void T2Tank::ShowTransformFX() {
    if (showingTransform) return;
    SingleSkillTankBody::ShowTransformFX();
    T2Turret* t = t2Turret.get();
    if (t) t->LuanchTTypeMissile(kT2ShowTarget);
    // The show lasts as long as the turret's launch; without a turret it gets a length of zero.
    SetShowedAfterSecond(t ? t->LaunchLength() : 0.0f);
}

void RegisterT2TankTypes() { SingleSkillTankBody::Fields(engine::ComponentRegistry::Register<T2Tank>("T2Tank")); }

}  // namespace game
