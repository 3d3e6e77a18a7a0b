/*
 * Turns a swipe or an AI shot into a skill command that carries one world point, and turns that
 * command back into a missile launch. Both inputs meet in SendSkillAt; ExcuteFirstSkillCommand
 * reads the point from the bytes and hands it to the turret found in Start. The transform show
 * starts the same launch directly, without a command.
 */
#include "roster/t1500/T1500Tank.h"

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "roster/t1500/T1500Turret.h"

namespace game {
namespace {
constexpr float kShowDuration = 4.5f;
const engine::Vector3 kT1500ShowTarget(1, 1, 1);
}  // namespace

void T1500Tank::Start() {
    SingleSkillTankBody::Start();
    t1500Turret = GetComponentInChildren<T1500Turret>(true);
}

void T1500Tank::SendSkillAt(const engine::Vector3& point) {
    cacheTargetPoint = point;
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(point), NetFrame::TurretDelayedFrame());
}

void T1500Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    // The dot of the two up vectors is the cosine of the lean, so 0.9 refuses a lean of more than
    // about 26 degrees.
    if (engine::Vector3::Dot(transform().up(), engine::Vector3::up) < kMinUpright || !t1500Turret) return;
    SendSkillAt(TTool::GetWorldPointByScreenPoint(touchPos, transform(), false));
}

void T1500Tank::AIRequestFireAt(const engine::Vector3& targetPos) { SendSkillAt(targetPos); }

void T1500Tank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    // The damage is kept on the turret because the turret attaches it to the missile at launch.
    if (T1500Turret* t = t1500Turret.get()) {
        t->iceCreamMissileDamage.damage = GetSkill1Damage(level);
        t->iceCreamMissileDamage.isRealDamage = true;
    }
}

void T1500Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    cacheTargetPoint = reader.ReadVector3();
    if (T1500Turret* t = t1500Turret.get()) t->StartIceCreamLaunch(cacheTargetPoint);
}

void T1500Tank::ShowTransformFX() {
    if (showingTransform) return;
    SingleSkillTankBody::ShowTransformFX();
    if (T1500Turret* t = t1500Turret.get()) t->StartIceCreamLaunch(kT1500ShowTarget);
    // The launch has fixed waits of 0.5 s and 1.5 s, so 4.5 s leaves 2.5 s for the cap to open and
    // close.
    SetShowedAfterSecond(kShowDuration);
}

void RegisterT1500TankTypes() {
    SingleSkillTankBody::Fields(engine::ComponentRegistry::Register<T1500Tank>("T1500Tank"));
}

}  // namespace game
