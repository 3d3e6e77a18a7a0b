/*
 * Turns a swipe into a pillar flight in two halves: one packs the ground point into a command, the
 * other reads it back and hands it to the turret. The transform show bypasses that path and plays
 * the pillar's unfolding clip directly, without a flight. Both reach the pillar through t3Turret,
 * which Start sets after the base class has run.
 */
#include "roster/t3/T3Tank.h"

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "roster/t3/T3ReflectPillarCtrl.h"
#include "roster/t3/T3Turret.h"

namespace game {
namespace {
constexpr float kShowBackAfter = 3;  // seconds of real time
constexpr float kT3ShowDuration = 5;
}  // namespace

void T3Tank::Start() {
    SingleSkillTankBody::Start();
    // The cast gives null for another kind of turret, so each use below tests the handle.
    t3Turret = dynamic_cast<T3Turret*>(turret.get());
}

void T3Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 point = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(point), NetFrame::TurretDelayedFrame());
}

void T3Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 point = reader.ReadVector3();
    if (T3Turret* t = t3Turret.get()) t->OpenReflectPillarSystem(point);
}

void T3Tank::ShowTransformFX() {
    // A second call during a show would start a second unfolding routine.
    if (showingTransform) return;
    SingleSkillTankBody::ShowTransformFX();
    StartCoroutine(ShowRangeFinder());
    SetShowedAfterSecond(kT3ShowDuration);
}

engine::Routine T3Tank::ShowRangeFinder() {
    T3Turret* t = t3Turret.get();
    T3ReflectPillarCtrl* pillar = t ? t->Pillar() : nullptr;
    if (!pillar) co_return;
    // The pillar may be destroyed during the wait, so a handle is kept across it and tested again.
    const engine::Handle<T3ReflectPillarCtrl> held(pillar);
    pillar->rangeFinderAniCtrl.PlayForward();
    // Folding starts at 3 s, which leaves it 2 s of the 5 s show.
    co_await engine::WaitForSecondsRealtime{kShowBackAfter};
    if (T3ReflectPillarCtrl* p = held.get()) p->rangeFinderAniCtrl.PlayBack();
}

void T3Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    T3Turret* t = t3Turret.get();
    if (T3ReflectPillarCtrl* pillar = t ? t->Pillar() : nullptr) {
        pillar->StopAllCoroutines();
        pillar->rangeFinderAniCtrl.ResetToStart();
    }
}

void RegisterT3TankTypes() { SingleSkillTankBody::Fields(engine::ComponentRegistry::Register<T3Tank>("T3Tank")); }

}  // namespace game
